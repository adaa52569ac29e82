#include "views/ui_application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>

#include "platform/documents.h"
#include "platform/main_loop.h"
#include "platform/version.h"

namespace views {

namespace {

// One per thread, like the director: a thread checking a recorded race sees none.
thread_local UIApplication* gInstance = nullptr;

// The game advances in steps of 1/60 s on every display; a frame takes the steps the real
// clock owes, at most this many, and a longer stall (a debugger, a window dragged) is dropped
// rather than caught up.
constexpr double kFixedStep = 1.0 / 60.0;
constexpr int kMostStepsAFrame = 4;
// A frame that comes a little early for its step still takes it (a display's frames jitter
// around 1/60 s); the clock owes that much less to the next frame.
constexpr double kStepSlack = 0.25;
constexpr double kNever = std::numeric_limits<double>::infinity();

std::map<std::string, DelegateFactory>& delegateClasses() {
    static std::map<std::string, DelegateFactory> classes;
    return classes;
}

HookFactory& hookFactory() {
    static HookFactory factory;
    return factory;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// Where the window size is remembered: in the game's data folder beside its Documents folder,
/// never inside it, so the Documents folder holds only the game's own file. A folder given
/// with --data-dir is all the game may write to, so there it goes inside.
std::optional<std::filesystem::path> windowStateFile(const std::filesystem::path& documents,
                                                     bool givenDataDir) {
    if (documents.empty())
        return std::nullopt;
    if (givenDataDir)
        return documents / "vantrel-window.txt";
    std::filesystem::path folder = documents;
    if (!folder.has_filename())
        folder = folder.parent_path();  // "…/Documents/"
    std::filesystem::path parent = folder.parent_path();
    if (parent.empty() || parent == folder)
        parent = folder;
    return parent / "vantrel-window.txt";
}

}  // namespace

UIApplication& UIApplication::sharedApplication() {
    return *gInstance;
}

bool UIApplication::exists() {
    return gInstance != nullptr;
}

UIApplication::UIApplication(platform::LaunchOptions options,
                             std::unique_ptr<platform::Display> display,
                             std::unique_ptr<platform::Clock> clock,
                             std::filesystem::path resources, std::filesystem::path documents)
    : options_(std::move(options)),
      display_(std::move(display)),
      clock_(std::move(clock)),
      resources_(std::move(resources)),
      documents_(std::move(documents)) {
    gInstance = this;
    recordsFrameCosts_ = options_.timedemo;
    events_ = std::make_unique<platform::EventPump>(display_.get(), &haptics_);
    images_ = std::make_unique<UIImageCache>(display_->renderer(), resources_.string());
    const std::uint64_t seed =
        options_.seed ? std::uint64_t(*options_.seed)
                      : std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    random_.seed(seed);
    raceSeeds_ =
        platform::RaceSeeds(options_.seed ? *options_.seed : platform::Random(seed).next());
}

UIApplication::SetAside::SetAside() : saved_(gInstance) {
    gInstance = nullptr;
}

UIApplication::SetAside::~SetAside() {
    gInstance = saved_;
}

UIApplication::~UIApplication() {
    // The delegate's clean-up (the director, the window and its views) still reaches the
    // application, and every texture goes before the renderer that made it.
    delegate_.reset();
    hook_.reset();
    window_.reset();
    observers_.clear();
    images_.reset();
    events_.reset();
    gInstance = nullptr;
}

void UIApplication::addFrameObserver(FrameObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void UIApplication::removeFrameObserver(FrameObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void UIApplication::dispatch(const platform::InputEvent& event) {
    using Type = platform::InputEvent::Type;
    switch (event.type) {
        case Type::Terminate:
            exit(0, true);
            return;
        case Type::ResignActive:
            active_ = false;
            if (delegate_)
                delegate_->applicationWillResignActive(*this);
            return;
        case Type::BecomeActive:
            active_ = true;
            if (delegate_)
                delegate_->applicationDidBecomeActive(*this);
            return;
        case Type::MemoryWarning:
            if (delegate_)
                delegate_->applicationDidReceiveMemoryWarning(*this);
            return;
        case Type::TimeChange:
            if (delegate_)
                delegate_->applicationSignificantTimeChange(*this);
            return;
        default:
            if (window_)
                window_->handleEvent(event);
            return;
    }
}

void UIApplication::exit(int status, bool sendTerminate) {
    if (sendTerminate && !terminated_) {
        terminated_ = true;
        if (delegate_)
            delegate_->applicationWillTerminate(*this);
    }
    status_ = status;
    running_ = false;
}

int UIApplication::run(std::function<void(int)> finished) {
    // Taken at the first frame, after the launch's two-second hold, so the hold is not the
    // first frame's step.
    bool first = true;
    platform::runMainLoop(
        *clock_,
        [this, first]() mutable {
            if (first)
                lastTime_ = clock_->now();
            first = false;
            if (running_) {
                runFrame();
                waitForNextFrame();
            }
            return running_;
        },
        [this, finished] {
            if (finished)
                finished(status_);
        });
    return status_;
}

void UIApplication::setNeedsFrame(double atTime) {
    needsFrameAt_ = std::min(needsFrameAt_, atTime);
}

double UIApplication::secondsUntilNextFrame() const {
    // The virtual clock never waits, and a script keeps its own times.
    if (clock_->isVirtual() || hook_ || !running_)
        return 0;
    double soonest = kNever;
    // In the background a view's own clock (a caret's blink) waits for the focus to return.
    if (active_)
        soonest = std::max(needsFrameAt_ - clock_->now(), 0.0);
    for (FrameObserver* o : observers_) soonest = std::min(soonest, o->secondsUntilNextFrame());
    return std::max(soonest, 0.0);
}

void UIApplication::runFrame() {
    const double frameStart = clock_->now();
    int steps;
    if (clock_->isVirtual()) {
        clock_->sleep(kFixedStep);
        steps = 1;
    } else if (slept_) {
        // After a sleep the frame takes one step (an action started by the input that woke
        // us starts from its beginning); the rest of the sleep is counted by the timers.
        const double elapsed = std::max(frameStart - lastTime_, 0.0);
        steps = 1;
        owed_ = 0;
        for (FrameObserver* o : std::vector<FrameObserver*>(observers_))
            o->frameLoopSlept(std::max(elapsed - kFixedStep, 0.0));
    } else {
        owed_ += std::max(frameStart - lastTime_, 0.0);
        steps = static_cast<int>(owed_ / kFixedStep + kStepSlack);
        if (steps > kMostStepsAFrame) {
            steps = kMostStepsAFrame;
            owed_ = 0;
        } else {
            owed_ -= steps * kFixedStep;
        }
    }
    const double dt = steps * kFixedStep;
    slept_ = false;
    frameStart_ = frameStart;
    lastTime_ = clock_->now();
    lastDt_ = dt;
    ++frame_;
    // What asks for a frame from here on (a view while it draws) asks for a later one.
    needsFrameAt_ = kNever;

    // Copies: an observer may go (the director is purged) while the list is walked.
    auto observers = observers_;
    auto stillObserving = [this](FrameObserver* o) {
        return std::find(observers_.begin(), observers_.end(), o) != observers_.end();
    };
    for (FrameObserver* o : observers)
        if (stillObserving(o))
            o->frameWillBegin();
    if (hook_)
        hook_->frameWillBegin(*this);
    if (!running_)
        return;

    for (const platform::InputEvent& event : events_->poll()) {
        dispatch(event);
        if (!running_)
            return;
    }

    const double updateStart = wallSeconds();
    for (int step = 0; step < steps && running_; ++step) {
        observers = observers_;
        for (FrameObserver* o : observers)
            if (stillObserving(o))
                o->frameUpdate(kFixedStep);
    }
    const double renderStart = wallSeconds();
    updateSeconds_ += renderStart - updateStart;

    display_->beginFrame();
    composeFrame();
    display_->present();
    const double renderEnd = wallSeconds();
    renderSeconds_ += renderEnd - renderStart;
    if (recordsFrameCosts_)
        frameCosts_.push_back(static_cast<float>(renderEnd - updateStart));
}

void UIApplication::composeFrame() {
    if (auto window = window_)
        window->draw(display_->renderer(), {0, 0});
    for (FrameObserver* o : std::vector<FrameObserver*>(observers_))
        o->frameDidDraw(display_->renderer());
}

void UIApplication::waitForNextFrame() {
    if (!running_ || clock_->isVirtual())
        return;
    const double wait = secondsUntilNextFrame();
    const double elapsed = clock_->now() - frameStart_;
    if (wait <= frameInterval_ - elapsed) {
        // Something moves: frames come at the frame rate. The timer kind sleeps out the rest
        // of the interval. The display-link kind relies on present() waiting for the refresh,
        // but some drivers (the dummy one, a compositor that ignores vsync) never wait: a
        // frame that came back far too soon sleeps too.
        if (!vsyncPacing_ || elapsed < frameInterval_ / 2) {
            const double rest = frameInterval_ - elapsed;
            if (rest > 0)
                clock_->sleep(rest);
        }
        return;
    }
    // Nothing on screen changes before `wait` is up unless input comes: sleep until either.
    // The frame that follows draws what the input or the timer changed.
    slept_ = true;
    const double due = clock_->now() + wait;
    while (running_) {
        const double left = due - clock_->now();
        if (left <= 0 || (waiter_ ? waiter_(left) : events_->waitForEvent(left)))
            return;
    }
}

void requestFrameAt(double atTime) {
    if (gInstance)
        gInstance->setNeedsFrame(atTime);
}

void registerDelegateClass(const std::string& name, DelegateFactory factory) {
    delegateClasses()[name] = std::move(factory);
}

void registerApplicationHookFactory(HookFactory factory) {
    hookFactory() = std::move(factory);
}

int UIApplicationMain(int argc, char** argv, const char* /*principalClassName*/,
                      const char* delegateClassName) {
    platform::ParseResult parsed = platform::parseLaunchOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "vantrel: %s\nTry 'vantrel --help' for the options.\n",
                     parsed.error.c_str());
        return 2;
    }
    platform::LaunchOptions options = *parsed.options;
    if (options.help) {
        std::fputs(platform::launchUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("vantrel %s\n", platform::kVersion);
        return 0;
    }
    // --headless implies --fixed-step (parseLaunchOptions).

    std::string error;
    auto resources = platform::resourcesFolder(options.resources, &error);
    if (!resources) {
        std::fprintf(stderr, "vantrel: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::path documents;
    if (auto found = platform::documentsFolder(options.dataDir, &error)) {
        documents = *found;
    } else {
        std::fprintf(stderr, "vantrel: warning: %s; nothing will be saved\n", error.c_str());
    }

    // A bad script must never start the game.
    std::unique_ptr<ApplicationHook> hook;
    if (options.script && hookFactory()) {
        std::string hookError;
        hook = hookFactory()(options, &hookError);
        if (!hook) {
            std::fprintf(stderr, "vantrel: %s\n", hookError.c_str());
            return 2;
        }
    }

    auto factory = delegateClasses().find(delegateClassName ? delegateClassName : "");
    if (factory == delegateClasses().end()) {
        std::fprintf(stderr, "vantrel: no application delegate class named \"%s\"\n",
                     delegateClassName ? delegateClassName : "");
        return 1;
    }

    platform::DisplayOptions displayOptions;
    displayOptions.headless = options.headless;
    displayOptions.vsync = !options.fixedStep;
    displayOptions.scale = options.scale;
    displayOptions.fullscreen = options.fullscreen;
    displayOptions.windowStateFile = windowStateFile(documents, options.dataDir.has_value());
    displayOptions.iconFile = *resources / "vantrel.png";
    displayOptions.launchPicture = *resources / "Default.png";
    auto display = platform::Display::open(displayOptions, &error);
    if (!display) {
        std::fprintf(stderr, "vantrel: %s\n", error.c_str());
        return 1;
    }
    bool vsync = display->hasVsync();

    std::unique_ptr<platform::Clock> clock;
    if (options.fixedStep)
        clock = std::make_unique<platform::VirtualClock>();
    else
        clock = std::make_unique<platform::RealClock>();

    UIApplication app(options, std::move(display), std::move(clock), *resources, documents);
    app.setVsyncPacing(vsync);
    if (hook)
        app.setHook(std::move(hook));
    app.setDelegate(factory->second());
    app.delegate()->applicationDidFinishLaunching(app);
    return app.run([&app](int status) {
        if (app.hook())
            app.hook()->applicationWillExit(app, status);
        // The delegate's destructor purges the director; it must go while the display is open.
        app.setDelegate(nullptr);
    });
}

}  // namespace views
