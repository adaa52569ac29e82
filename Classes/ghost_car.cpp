#include "ghost_car.h"

#include "engine/director.h"
#include "race_layout.h"

namespace {

// The ghost's own timers, named apart from the race's (they hang on the ghost's node).
constexpr const char* kStepCounter = "ghostStep";
constexpr const char* kTick = "ghostTick";
constexpr const char* kHoldCheck = "ghostHoldCheck";
constexpr const char* kHoldEnd = "ghostHoldEnd";

// The car's height on the screen, whatever its picture.
constexpr float kCarY = 60;

}  // namespace

std::shared_ptr<ghost_car> ghost_car::create(std::shared_ptr<const Run> run,
                                             const std::string& image) {
    auto sprite = engine::Sprite::create(image, race_layout::kCarRect);
    sprite->setOpacity(kOpacity);
    sprite->setPosition({160, kCarY});
    std::shared_ptr<ghost_car> ghost(new ghost_car(std::move(run), sprite));
    // Steps are counted from the scene's first frame, as the recorder counts them; the count
    // runs before the race's own tick in each frame.
    std::weak_ptr<ghost_car> weak = ghost;
    sprite->scheduleUpdate(kStepCounter, [weak](float) {
        if (auto self = weak.lock())
            self->countStep();
    });
    return ghost;
}

std::string ghost_car::carImage(const std::string& colour) {
    if (colour == "green")
        return "car11.png";
    if (colour == "yellow")
        return "car6.png";
    return "car1.png";
}

ghost_car::ghost_car(std::shared_ptr<const Run> run, std::shared_ptr<engine::Sprite> sprite)
    : run_(std::move(run)), sprite_(std::move(sprite)) {}

void ghost_car::countStep() {
    // One step of the race is one step of the run, the scene's first the run's first. Steps
    // the run spent paused ran no timers, so they are passed over here; the race heard the
    // tilt in them all the same, and so does the ghost once it steers.
    if (counting_)
        ++step_;
    counting_ = true;
    while (step_ < run_->outcome.steps && pausedAt(step_)) {
        if (started_)
            filter(tiltAt(step_));
        ++step_;
    }
}

bool ghost_car::pausedAt(std::uint32_t step) {
    while (nextEvent_ < run_->events.size() && run_->events[nextEvent_].step <= step) {
        const RunEvent& event = run_->events[nextEvent_];
        if (event.kind == RunEvent::Kind::Pause)
            paused_ = true;
        else if (event.kind == RunEvent::Kind::Resume)
            paused_ = false;
        ++nextEvent_;
    }
    return paused_;
}

bool ghost_car::zeroStepAt(std::uint32_t step) const {
    for (const RunEvent& event : run_->events) {
        if (event.step == step && event.kind == RunEvent::Kind::ZeroStep)
            return true;
    }
    return false;
}

float ghost_car::tiltAt(std::uint32_t step) {
    while (nextTilt_ < run_->tilts.size() && run_->tilts[nextTilt_].step <= step) {
        tilt_ = run_->tilts[nextTilt_].x;
        ++nextTilt_;
    }
    return tilt_;
}

void ghost_car::filter(float x) {
    // The race's filter of each reading, to the bit.
    acc_ = static_cast<float>(static_cast<double>(acc_) * 0.1 + static_cast<double>(x) * 0.9 * 500);
}

void ghost_car::start() {
    if (started_)
        return;
    started_ = true;
    acc_ = 0;
    // The race's startf schedules its tick, the hold check every 0.1 s and the hold's end
    // 1.0 s later at this very moment; the ghost's come due on the same steps.
    std::weak_ptr<ghost_car> weak = weak_from_this();
    sprite_->scheduleUpdate(kTick, [weak](float dt) {
        if (auto self = weak.lock())
            self->tick(dt);
    });
    sprite_->schedule(kHoldCheck, 0.1, [weak](float) {
        if (auto self = weak.lock())
            self->holdCheck();
    });
    sprite_->performSelectorAfterDelay(kHoldEnd, 1.0, [weak] {
        if (auto self = weak.lock())
            self->firstcarpos_ = false;
    });
}

void ghost_car::tick(float dt) {
    if (finished_)
        return;
    // The race hears the step's tilt before its timers run, then integrates over the step's
    // length: the run's, which is 0 where its clock jumped.
    filter(tiltAt(step_));
    if (zeroStepAt(step_))
        dt = 0;
    else if (!(dt > 0))
        dt = static_cast<float>(1.0 / 60.0);
    locy_ += dt * acc_;
    const float w = engine::Director::sharedDirector().winSize().width;
    float drawnX;
    if (firstcarpos_) {
        if (locy_ <= 160) {
            drawnX = w / 2;
        } else {
            firstcarpos_ = false;
            drawnX = locy_;
        }
    } else {
        drawnX = locy_ <= 16 ? 20 : locy_ >= w - 16 ? w - 20 : locy_;
    }
    sprite_->setPosition({drawnX, kCarY});

    const RunOutcome& outcome = run_->outcome;
    // The race ended in the last of its steps, which the count includes.
    if (outcome.end != RaceEnd::Unfinished && step_ + 1 >= outcome.steps) {
        finished_ = true;
        sprite_->unscheduleAllSelectors();
        // A race lost by crashes takes its car away; an empty tank leaves it standing.
        if (outcome.end == RaceEnd::Crashes) {
            if (engine::Node* scene = sprite_->parent())
                scene->removeChild(sprite_.get(), true);
        }
    }
}

void ghost_car::holdCheck() {
    if (!firstcarpos_ || locy_ >= 61.5f) {
        firstcarpos_ = false;
        sprite_->unschedule(kHoldCheck);
    }
}
