#pragma once
// The application object, its delegate protocol and the frame loop.
//
// UIApplicationMain parses the command line, opens the display (or the headless surface),
// makes the one UIApplication and the delegate by class name, calls its launch, and then
// runs frames until the application ends: each frame tells the frame observers the frame
// begins, applies automation and queued input, runs the observers' update once for every
// step of 1/60 s the frame takes, draws the window and presents. On the virtual clock a
// frame is one step; on the real clock a frame takes the steps the clock owes (none, one, or
// a few on a slow display), and a long stall is dropped rather than caught up, so a race
// plays the same on every display.
//
// On the real clock a frame comes only when something can have changed: while anything moves
// (the observers say so) at the frame rate; otherwise the loop sleeps until the next input
// or the next due time (a timer, a view's own clock), and draws nothing new in between.

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/event_pump.h"
#include "platform/fonts.h"
#include "platform/haptics.h"
#include "platform/launch_options.h"
#include "platform/random.h"
#include "views/field_visitor.h"
#include "views/frame_observer.h"
#include "views/ui_image.h"
#include "views/ui_window.h"

namespace views {

class UIApplication;

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching(UIApplication& application) = 0;
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication&) {}
    virtual void applicationSignificantTimeChange(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    /// The settings the state dump shows as "store".
    virtual void describeStore(FieldVisitor&) const {}
};

/// Something that drives the application from outside (the automation script runner).
class ApplicationHook {
public:
    virtual ~ApplicationHook() = default;
    /// At the start of each frame, after the frame observers' frameWillBegin.
    virtual void frameWillBegin(UIApplication& application) = 0;
    /// When the loop ends; status is the exit status about to be returned.
    virtual void applicationWillExit(UIApplication&, int /*status*/) {}
};

class UIApplication {
public:
    static UIApplication& sharedApplication();
    static bool exists();

    /// For its lifetime this thread has no application (exists() is false), and the one it
    /// had comes back after: a race checked inside the game sees no store, screen or sound.
    class SetAside {
    public:
        SetAside();
        ~SetAside();
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;

    private:
        UIApplication* saved_;
    };

    UIApplicationDelegate* delegate() const { return delegate_.get(); }
    const platform::LaunchOptions& options() const { return options_; }

    platform::Display& display() { return *display_; }
    platform::Renderer& renderer() { return display_->renderer(); }
    platform::FontLibrary& fonts() { return fonts_; }
    platform::Haptics& haptics() { return haptics_; }
    platform::Clock& clock() { return *clock_; }
    platform::Random& random() { return random_; }
    /// The seed of the next race (platform::RaceSeeds): the launch's seed first.
    std::uint32_t nextRaceSeed() { return raceSeeds_.next(); }
    platform::EventPump& events() { return *events_; }
    UIImageCache& images() { return *images_; }
    const std::filesystem::path& resourcesFolder() const { return resources_; }
    /// NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, ...)'s first entry; empty when
    /// no folder could be had (then nothing is saved).
    const std::filesystem::path& documentsFolder() const { return documents_; }

    /// The window the delegate made (set by UIWindow::makeKeyAndVisible's owner).
    void setKeyWindow(std::shared_ptr<UIWindow> window) { window_ = std::move(window); }
    UIWindow* keyWindow() const { return window_.get(); }
    /// UIScreen mainScreen bounds: the logical screen, (0, 0, 320, 480).
    static platform::Rect mainScreenBounds() { return platform::kScreenBounds; }

    void addFrameObserver(FrameObserver* observer);
    void removeFrameObserver(FrameObserver* observer);
    void setHook(std::unique_ptr<ApplicationHook> hook) { hook_ = std::move(hook); }
    ApplicationHook* hook() const { return hook_.get(); }

    /// Frame pacing: vsync (display link) or sleeping to the interval (timer).
    void setVsyncPacing(bool vsync) { vsyncPacing_ = vsync; }
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }

    /// Virtual (or real) seconds since the process started, and frames run so far.
    double time() const { return clock_->now(); }
    long long frame() const { return frame_; }
    /// The seconds of the steps the last frame took.
    double lastFrameDuration() const { return lastDt_; }
    /// Wall-clock seconds spent in the observers' updates and in drawing + presenting, summed
    /// over all frames (for --timedemo).
    double totalUpdateSeconds() const { return updateSeconds_; }
    double totalRenderSeconds() const { return renderSeconds_; }
    /// Each frame's update + render wall-clock seconds, kept while setRecordsFrameCosts is on
    /// (from the start with --timedemo).
    void setRecordsFrameCosts(bool on) { recordsFrameCosts_ = on; }
    const std::vector<float>& frameCosts() const { return frameCosts_; }

    /// Handles one input event exactly as if it came from the platform.
    void dispatch(const platform::InputEvent& event);
    /// Ends the loop after this frame. With sendTerminate the delegate's terminate runs first.
    void exit(int status, bool sendTerminate);

    /// Runs the loop until exit, then finished (with the exit status); returns the status.
    /// In a browser the loop runs on the page's animation frames and this never returns.
    int run(std::function<void(int status)> finished = nullptr);

    /// A view whose look changes with time alone asks for a frame at that time (application
    /// seconds, time()); a frame then comes no later. A caret asks for its next blink; a view
    /// that moves by itself (a scroll view slowing down) asks with setNeedsFrame() from each
    /// frame it moves in. Asked while a frame runs, it is for a later frame.
    void setNeedsFrame(double atTime);
    void setNeedsFrame() { setNeedsFrame(time()); }
    /// Seconds until a frame is due with no input: 0 when one is due now (always on the
    /// virtual clock and while a script runs), infinity when only input can change the screen.
    double secondsUntilNextFrame() const;
    /// How the loop sleeps until input or a timeout (true: input waits). The event pump's by
    /// default; a test steps its own clock instead of sleeping.
    using EventWaiter = std::function<bool(double seconds)>;
    void setEventWaiter(EventWaiter waiter) { waiter_ = std::move(waiter); }
    /// Draws the window, then what the frame observers draw over it (the renderer's frame
    /// must have begun).
    void composeFrame();

    // Made by UIApplicationMain.
    UIApplication(platform::LaunchOptions options, std::unique_ptr<platform::Display> display,
                  std::unique_ptr<platform::Clock> clock, std::filesystem::path resources,
                  std::filesystem::path documents);
    ~UIApplication();
    void setDelegate(std::unique_ptr<UIApplicationDelegate> d) { delegate_ = std::move(d); }

private:
    void runFrame();
    /// After a frame: paces to the frame interval while something moves, else sleeps until
    /// the next input or due time.
    void waitForNextFrame();

    platform::LaunchOptions options_;
    std::unique_ptr<platform::Display> display_;
    std::unique_ptr<platform::Clock> clock_;
    platform::FontLibrary fonts_;
    platform::Haptics haptics_;
    platform::Random random_;
    platform::RaceSeeds raceSeeds_{0};
    std::unique_ptr<platform::EventPump> events_;
    std::unique_ptr<UIImageCache> images_;
    std::filesystem::path resources_;
    std::filesystem::path documents_;
    std::unique_ptr<UIApplicationDelegate> delegate_;
    std::shared_ptr<UIWindow> window_;
    std::vector<FrameObserver*> observers_;
    std::unique_ptr<ApplicationHook> hook_;
    bool vsyncPacing_ = false;
    double frameInterval_ = 1.0 / 60.0;
    long long frame_ = 0;
    double lastDt_ = 0;
    double lastTime_ = 0;
    double owed_ = 0;  // real time the steps have not yet covered
    double updateSeconds_ = 0;
    double renderSeconds_ = 0;
    bool recordsFrameCosts_ = false;
    std::vector<float> frameCosts_;
    EventWaiter waiter_;
    double frameStart_ = 0;
    bool slept_ = false;  // the loop slept since the last frame
    double needsFrameAt_ = std::numeric_limits<double>::infinity();
    bool active_ = true;  // between resign-active and become-active it is not
    bool running_ = true;
    bool terminated_ = false;  // the delegate's terminate ran (it runs once)
    int status_ = 0;
};

/// UIApplication::setNeedsFrame, when an application exists (a view in a test may have none).
void requestFrameAt(double atTime);

/// Delegate classes by name, as UIApplicationMain finds them.
using DelegateFactory = std::function<std::unique_ptr<UIApplicationDelegate>()>;
void registerDelegateClass(const std::string& name, DelegateFactory factory);

/// Makes the automation hook for the launch options (a script); returns null and sets
/// error when the script is bad (UIApplicationMain then exits 2).
using HookFactory = std::function<std::unique_ptr<ApplicationHook>(const platform::LaunchOptions&,
                                                                   std::string* error)>;
void registerApplicationHookFactory(HookFactory factory);

/// Exit status: 0 normal end; 2 bad flag or script line; 1 cannot start.
int UIApplicationMain(int argc, char** argv, const char* principalClassName,
                      const char* delegateClassName);

}  // namespace views
