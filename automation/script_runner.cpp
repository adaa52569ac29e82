/*
 * Plays a loaded script into the running application. At the start of each frame the runner
 * applies, in order, the commands whose time has come, mostly by dispatching input events, and it
 * ends a headless run once none are left. The script is loaded when the hook is made, so a bad one
 * yields an error message and no runner. A run with the timedemo option prints its figures as the
 * application exits.
 */
#include "automation/script_runner.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "automation/effects_heard.h"
#include "automation/frame_figures.h"
#include "automation/script.h"
#include "automation/state_dump.h"
#include "engine/director.h"
#include "platform/display.h"
#include "platform/event_pump.h"
#include "platform/input_event.h"
#include "platform/peak_memory.h"
#include "views/ui_alert_view.h"
#include "views/ui_application.h"
#include "views/ui_window.h"

namespace automation {

namespace {

using Kind = ScriptCommand::Kind;

// Scripted touches use their own finger, apart from the mouse's and real fingers' ids.
constexpr long long kScriptTouchId = 1000;
// Times are compared with a little slack: 2 + 1/60 summed by frames is not exact.
constexpr double kTimeSlack = 1e-9;

// Every scripted touch carries the same id, so a down, its moves and its up belong to one finger,
// and a script has just one finger to use.
platform::InputEvent touchEvent(platform::InputEvent::Type type, float x, float y) {
    platform::InputEvent event;
    event.type = type;
    event.point = {x, y};
    event.touchId = kScriptTouchId;
    return event;
}

platform::InputEvent lifeCycleEvent(platform::InputEvent::Type type) {
    platform::InputEvent event;
    event.type = type;
    return event;
}

class ScriptRunner final : public views::ApplicationHook {
public:
    // The wall clock starts here, so wall_s and fps also count the time between making the runner
    // and the first frame.
    ScriptRunner(Script script, bool timedemo)
        : script_(std::move(script)),
          timedemo_(timedemo),
          wallStart_(std::chrono::steady_clock::now()) {}

    void frameWillBegin(views::UIApplication& app) override {
        // Once the run has ended, a further frame must not apply the commands left over or ask for
        // the exit again.
        if (ended_)
            return;
        // The director may not exist yet at the first frames, so this is tried again until it
        // does. It comes before the commands, so a sound set off by one of them is already listed.
        if (!listening_ && engine::Director::hasSharedDirector()) {
            EffectsHeard::of(engine::Director::sharedDirector().audioPlayer());
            listening_ = true;
        }

        // All commands that are due run in the same frame. The slack lets a command at 2 run when
        // the summed time is 1.9999999999, not a frame later.
        while (next_ < script_.commands.size() &&
               script_.commands[next_].time <= app.time() + kTimeSlack) {
            const ScriptCommand& command = script_.commands[next_++];
            // A false result also drops the commands due at the same moment: after a kill at 5, a
            // dump at 5 is not written.
            if (!apply(app, command)) {
                ended_ = true;
                return;
            }
        }
        // A headless run ends with its script, as if killed (no terminate, nothing saved).
        if (next_ == script_.commands.size() && app.options().headless) {
            ended_ = true;
            app.exit(0, false);
        }
    }

    void applicationWillExit(views::UIApplication& app, int /*status*/) override {
        if (timedemo_)
            printTimedemo(app);
    }

private:
    // Applies one command; false when it ends the run.
    bool apply(views::UIApplication& app, const ScriptCommand& command) {
        using Type = platform::InputEvent::Type;
        switch (command.kind) {
            case Kind::Tap:
                // Both halves of a tap go out in the same frame at the same point, with no time
                // between them; a held touch needs down and up.
                app.dispatch(touchEvent(Type::TouchBegan, command.x, command.y));
                app.dispatch(touchEvent(Type::TouchEnded, command.x, command.y));
                break;
            case Kind::Down:
                app.dispatch(touchEvent(Type::TouchBegan, command.x, command.y));
                break;
            case Kind::Move:
                app.dispatch(touchEvent(Type::TouchMoved, command.x, command.y));
                break;
            case Kind::Up:
                app.dispatch(touchEvent(Type::TouchEnded, command.x, command.y));
                break;
            case Kind::Tilt:
                // Tilt is a value set on the event pump, not an event, so it does not pass through
                // dispatch.
                app.events().setTiltOverride(command.x);
                break;
            case Kind::Text: {
                platform::InputEvent event;
                event.type = Type::Text;
                event.text = command.text;
                app.dispatch(event);
                break;
            }
            case Kind::Key: {
                platform::InputEvent event;
                event.type = Type::KeyDown;
                event.key = command.key;
                app.dispatch(event);
                break;
            }
            case Kind::AlertButton: {
                views::UIWindow* window = app.keyWindow();
                views::UIAlertView* alert = window ? window->topmostAlert() : nullptr;
                // A script out of step with the game is reported with its line and goes on; it
                // does not end the run. Failed dumps and screenshots are treated alike.
                if (alert == nullptr) {
                    std::fprintf(stderr,
                                 "vantrel: script line %d: alert-button %d: no alert is "
                                 "showing\n",
                                 command.line, command.index);
                } else {
                    alert->pressButton(command.index);
                }
                break;
            }
            case Kind::Dump:
                if (!writeStateDump(app, command.text)) {
                    std::fprintf(stderr, "vantrel: script line %d: cannot write %s\n", command.line,
                                 command.text.c_str());
                }
                break;
            case Kind::Screenshot:
                screenshot(app, command);
                break;
            case Kind::ResignActive:
                app.dispatch(lifeCycleEvent(Type::ResignActive));
                break;
            case Kind::BecomeActive:
                app.dispatch(lifeCycleEvent(Type::BecomeActive));
                break;
            case Kind::MemoryWarning:
                app.dispatch(lifeCycleEvent(Type::MemoryWarning));
                break;
            case Kind::TimeChange:
                app.dispatch(lifeCycleEvent(Type::TimeChange));
                break;
            case Kind::Terminate:
                // The application answers it: the delegate saves, then the loop ends with 0.
                app.dispatch(lifeCycleEvent(Type::Terminate));
                return false;
            case Kind::Kill:
                // Unlike terminate, no event is dispatched first, so the application is not told
                // through one.
                app.exit(0, false);
                return false;
        }
        return true;
    }

    // Composes the screen as it is at this point of the script (the commands before this one
    // applied, those after it not yet) and writes it; the frame loop draws it again later.
    void screenshot(views::UIApplication& app, const ScriptCommand& command) {
        platform::Display& display = app.display();
        display.beginFrame();
        app.composeFrame();
        // Flushed before the capture, so that drawing the renderer still holds gets into the
        // picture.
        app.renderer().flush();
        if (!display.screenshot(command.text)) {
            std::fprintf(stderr, "vantrel: script line %d: cannot write screenshot %s\n",
                         command.line, command.text.c_str());
        }
    }

    void printTimedemo(views::UIApplication& app) const {
        // Wall time is real time and app.time() the game's own: 600 frames in 4 real seconds print
        // fps=150.0, whatever virtual_s says. A wall time of 0 prints 0 and avoids the division.
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        const FrameFigures f = frameFigures(app);
        std::printf(
            "frames=%lld virtual_s=%.3f wall_s=%.3f fps=%.1f update_ms=%.3f render_ms=%.3f "
            "p99_ms=%.3f max_ms=%.3f peak_rss_kb=%ld\n",
            f.frames, app.time(), wall, wall > 0 ? static_cast<double>(f.frames) / wall : 0.0,
            f.updateMs, f.renderMs, f.p99Ms, f.maxMs, platform::peakMemoryKilobytes());
        std::fflush(stdout);
    }

    Script script_;
    bool timedemo_;
    std::chrono::steady_clock::time_point wallStart_;
    // The index of the next command to apply; it only grows, so no command runs twice.
    std::size_t next_ = 0;
    bool ended_ = false;
    bool listening_ = false;  // the effects heard are listed for the dumps
};

}  // namespace

// Null has two meanings: without a script option error is left untouched, while a script that
// fails to load has its message put there by loadScript.
std::unique_ptr<views::ApplicationHook> makeScriptRunner(const platform::LaunchOptions& options,
                                                         std::string* error) {
    if (!options.script)
        return nullptr;
    std::optional<Script> script = loadScript(options.script->string(), error);
    if (!script)
        return nullptr;
    return std::make_unique<ScriptRunner>(std::move(*script), options.timedemo);
}

// Only registers the factory; no script is read until it is called with the launch options.
void installScriptRunner() {
    views::registerApplicationHookFactory(makeScriptRunner);
}

}  // namespace automation
