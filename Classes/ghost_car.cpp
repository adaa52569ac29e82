#include "ghost_car.h"

#include "engine/director.h"
#include "race_layout.h"

namespace {

// The ghost's step counter, named apart from the race's timers (it hangs on the ghost's node).
constexpr const char* kStepCounter = "ghostStep";

// The car's height on the screen before its run's first step.
constexpr float kCarY = 60;

}  // namespace

std::shared_ptr<ghost_car> ghost_car::create(std::shared_ptr<const Run> run,
                                             const std::string& image) {
    auto sprite = engine::Sprite::create(image, race_layout::kCarRect);
    sprite->setOpacity(kOpacity);
    sprite->setPosition({160, kCarY});
    std::shared_ptr<ghost_car> ghost(new ghost_car(std::move(run), sprite));
    ghost->track_ = trackRun(*ghost->run_, engine::Director::sharedDirector().resources());
    ghost->follow(sprite);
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

void ghost_car::follow(const std::shared_ptr<engine::Sprite>& sprite) {
    // Steps are counted from the scene's first frame, as the recorder counts them; the count
    // runs before the race's own tick in each frame.
    std::weak_ptr<ghost_car> weak = weak_from_this();
    sprite->scheduleUpdate(kStepCounter, [weak](float) {
        if (auto self = weak.lock())
            self->countStep();
    });
}

void ghost_car::countStep() {
    if (finished_)
        return;
    // One step of the race is one step of the run, the scene's first the run's first. Steps
    // the run spent paused moved nothing, so they are passed over.
    if (counting_)
        ++step_;
    counting_ = true;
    while (step_ < run_->outcome.steps && pausedAt(step_)) ++step_;
    if (step_ < track_.size())
        standAt(track_[step_]);
    if (step_ + 1 >= track_.size())
        finished_ = true;  // its run's last step: the ghost stays as its car was left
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

void ghost_car::standAt(const CarPose& pose) {
    engine::Node* scene = sprite_->parent();
    if (!pose.shown) {
        // The last crash took its run's car: the ghost goes too.
        finished_ = true;
        sprite_->unscheduleAllSelectors();
        if (scene)
            scene->removeChild(sprite_.get(), true);
        return;
    }
    if (pose.image != sprite_->imageName() || pose.rect != sprite_->textureRect()) {
        // A shield on or off: the race's car changed its picture, and so does the ghost.
        auto next = engine::Sprite::create(pose.image, pose.rect);
        next->setOpacity(kOpacity);
        sprite_->unscheduleAllSelectors();
        if (scene) {
            scene->removeChild(sprite_.get(), true);
            scene->addChild(next);
        }
        sprite_ = next;
        follow(sprite_);
    }
    sprite_->setPosition(pose.position);
}
