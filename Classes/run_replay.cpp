/*
 * Builds a race scene that is driven by a recorded run instead of by the player. RaceReplay makes
 * itself the director's step driver, so each frame comes to frameStep(), which plays as many run
 * steps as the speed asks for through RunPlayer. Once the run or the race is over, noteEnd() takes
 * the result a single time. Buttons and keys go through the same setSpeed(), setPaused() and
 * leave(), and the first two refresh the bar.
 */
#include "run_replay.h"

#include "HelloWorldScene.h"
#include "menu_screen.h"
#include "run_hash.h"
#include "run_shelf.h"
#include "views/ui_application.h"
#include "views/ui_color.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kSpeeds[] = {1, 2, 4};
// The bar of buttons along the bottom of the screen (view points: origin top left).
constexpr float kBarTop = 446;
// The bar ends at 446 + 34 = 480, and its five buttons of 64 fill the width of 320.
constexpr float kBarHeight = 34;
constexpr float kButtonWidth = 64;

}  // namespace

std::shared_ptr<engine::Scene> launchReplay(const std::filesystem::path& file, std::string* error) {
    DecodedRun decoded = readRunFile(file);
    if (!decoded) {
        if (error)
            *error = decoded.error;
        return nullptr;
    }
    return RaceReplay::scene(
        std::make_shared<const Run>(std::move(*decoded.run)),
        [] {
            if (views::UIApplication::exists())
                views::UIApplication::sharedApplication().exit(0, true);
        },
        error);
}

std::shared_ptr<engine::Scene> RaceReplay::scene(std::shared_ptr<const Run> run, Leave leave,
                                                 std::string* error) {
    if (!run)
        return nullptr;
    if (std::string why = runPlayableHere(*run); !why.empty()) {
        if (error)
            *error = why;
        return nullptr;
    }
    // Seed and car colour must be the run's own, or the recorded input would be played into a
    // different race.
    auto scene = HelloWorld::scene({run->seed, run->carColour, true});
    auto* race = dynamic_cast<HelloWorld*>(scene->mainLayer());
    if (!race)
        return nullptr;
    // The race is handed the replay, which keeps only a reference back to it. The constructor has
    // already registered the step driver by the time attachReplay() is entered.
    race->attachReplay(std::make_unique<RaceReplay>(*race, std::move(run), std::move(leave)));
    return scene;
}

RaceReplay::RaceReplay(HelloWorld& race, std::shared_ptr<const Run> run, Leave leave)
    : race_(race), player_(std::move(run)), leave_(std::move(leave)) {
    engine::Director::sharedDirector().setStepDriver(this);
    addControls();
}

// Clears the driver only if it is still this replay, so that one set since then stays in place.
RaceReplay::~RaceReplay() {
    if (engine::Director::hasSharedDirector()) {
        engine::Director& director = engine::Director::sharedDirector();
        if (director.stepDriver() == this)
            director.setStepDriver(nullptr);
    }
}

void RaceReplay::frameStep(engine::Director& director, double dt) {
    // Until the race's scene runs (it comes at the next frame) the screen before it steps
    // as ever.
    if (director.runningLayer() != &race_) {
        director.step(dt, director.isPaused());
        return;
    }
    if (paused_ || director.isPaused())
        return;
    // Speed changes how many steps a frame plays, never their length, so the race gets the same
    // steps at 1x and at 4x. The frame's own dt is not used here.
    for (int i = 0; i < speed_; ++i) {
        if (!result_.played && player_.step(director)) {
            noteEnd();
            continue;
        }
        // Needed for a run of no steps: the player refuses at once, and the result is taken here
        // instead of in the branch above.
        noteEnd();
        // The run is over: a lost race plays its end out; an unfinished one stands still.
        if (player_.run().outcome.end == RaceEnd::Unfinished)
            return;
        // Past the recording, the race gets plain steps with no tilt and no pause, whatever the
        // run last held.
        director.step(kStep, false, 0.0f);
    }
}

void RaceReplay::noteEnd() {
    // Either end is enough. If the race is lost at step 100 of a run recorded as 120 steps, the
    // result is taken there and does not match.
    if (result_.played || (!player_.finished() && !race_.recorder().ended()))
        return;
    const Run replayed = race_.run();
    result_.played = true;
    result_.score = replayed.outcome.score;
    result_.steps = replayed.outcome.steps;
    result_.end = replayed.outcome.end;
    // Hashed before the steps that play out the ending, which would change the state. The hash is
    // reported but plays no part in matches.
    result_.hash = raceStateHash(race_);
    const RunOutcome& recorded = player_.run().outcome;
    result_.matches = result_.score == recorded.score && result_.steps == recorded.steps &&
                      result_.end == recorded.end;
}

bool RaceReplay::keyPressed(platform::Key key) {
    switch (key) {
        case platform::Key::Escape:
        case platform::Key::GamepadB:
            leave();
            return true;
        case platform::Key::P:
        case platform::Key::Pause:
            setPaused(!paused_);
            return true;
        case platform::Key::PageUp:
            // Up goes 1, 2, 4 and stays there; down goes 4, 2, 1.
            setSpeed(speed_ >= 2 ? 4 : 2);
            return true;
        case platform::Key::PageDown:
            setSpeed(speed_ <= 2 ? 1 : 2);
            return true;
        default:
            return false;
    }
}

void RaceReplay::setSpeed(int speed) {
    // Rounds down to a speed the bar has a button for: 3 becomes 2, and 0 or less becomes 1.
    // Otherwise showState() would light none of them.
    speed_ = speed >= 4 ? 4 : speed >= 2 ? 2 : 1;
    showState();
}

void RaceReplay::setPaused(bool paused) {
    paused_ = paused;
    showState();
}

void RaceReplay::leave() {
    if (left_)
        return;
    // Set before the callback runs, so a second press, or a call coming back in from it, does
    // nothing.
    left_ = true;
    if (leave_) {
        leave_();
        return;
    }
    race_.leaveToMenu();
}

void RaceReplay::addControls() {
    views::UIView* root = race_.rootView();
    // Without a root view there is no bar and labels_ stays empty, which showState() allows for.
    if (!root)
        return;
    bar_ = views::UIView::create({{0, kBarTop}, {320, kBarHeight}});
    bar_->setBackgroundColor(views::UIColor::colorWithRGBA(0, 0, 0, 0.55f));
    root->addSubview(bar_);
    const char* titles[] = {"1x", "2x", "4x", "Pause", "Leave"};
    for (int i = 0; i < 5; ++i) {
        const platform::Rect frame{{i * kButtonWidth, 0}, {kButtonWidth, kBarHeight}};
        auto button = views::UIButton::buttonWithTypeCustom();
        button->setFrame(frame);
        button->setBackgroundColor(views::UIColor::clearColor());
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        button->addTarget(
            [this, i](views::UIControl*) {
                if (i < 3)
                    setSpeed(kSpeeds[i]);
                else if (i == 3)
                    setPaused(!paused_);
                else
                    leave();
            },
            views::UIControlEvent::TouchUpInside);
        auto label = views::UILabel::create({{0, 0}, {kButtonWidth, kBarHeight}});
        label->setText(titles[i]);
        label->setFont(views::UIFont::boldSystemFontOfSize(15));
        label->setTextAlignment(views::UITextAlignment::Center);
        button->addSubview(label);
        bar_->addSubview(button);
        // "Leave" has no state to show, so its label is not kept. The first three labels share
        // their index with kSpeeds.
        if (i < 4)
            labels_.push_back(label);
    }
    showState();
}

void RaceReplay::showState() {
    const views::UIColor on = views::UIColor::colorWithRGBA(1, 0.84f, 0.38f, 1);
    const views::UIColor off = views::UIColor::whiteColor();
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const bool lit = i < 3 ? kSpeeds[i] == speed_ : paused_;
        labels_[i]->setTextColor(lit ? on : off);
    }
    if (labels_.size() == 4)
        labels_[3]->setText(paused_ ? "Play" : "Pause");
}
