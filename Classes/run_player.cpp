/*
 * Feeds a recorded run into the director one fixed step per call. Two cursors move forward through
 * the run's events and tilts, applying the entries stamped with the current step before the
 * director advances, while tilt and pause persist between calls.
 */
#include "run_player.h"

#include "HelloWorldScene.h"
#include "engine/director.h"

RunPlayer::RunPlayer(std::shared_ptr<const Run> run) : run_(std::move(run)) {}

bool RunPlayer::step(engine::Director& director) {
    if (finished())
        return false;
    const std::uint32_t step = step_++;
    HelloWorld* race = dynamic_cast<HelloWorld*>(director.runningLayer());
    double dt = 1.0 / 60.0;
    const std::vector<RunEvent>& events = run_->events;
    // Events must be sorted by step, since the cursor stops at the first entry of another step.
    // Without a running race, touches and keys are passed over but still consumed.
    for (; nextEvent_ < events.size() && events[nextEvent_].step == step; ++nextEvent_) {
        const RunEvent& e = events[nextEvent_];
        switch (e.kind) {
            case RunEvent::Kind::Touch:
                if (race)
                    race->playRecordedTouch(e);
                break;
            case RunEvent::Kind::Key:
                if (race)
                    race->playRecordedKey(static_cast<platform::Key>(e.key));
                break;
            case RunEvent::Kind::Pause:
                paused_ = true;
                break;
            case RunEvent::Kind::Resume:
                paused_ = false;
                break;
            case RunEvent::Kind::ZeroStep:
                dt = 0;
                break;
        }
    }
    const std::vector<RunTilt>& tilts = run_->tilts;
    for (; nextTilt_ < tilts.size() && tilts[nextTilt_].step == step; ++nextTilt_)
        tilt_ = tilts[nextTilt_].x;
    director.step(dt, paused_, tilt_);
    return true;
}
