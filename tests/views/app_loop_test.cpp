// The application's frame loop, its life-cycle dispatch, and UIApplicationMain's exits.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core_headless_app.h"

namespace views_test {
namespace {

using views::UIApplication;
using Type = platform::InputEvent::Type;

/// Writes what happens to a shared log: W frameWillBegin, H hook, U update, D draw.
struct Log {
    // Events are appended in the order they happen. Everything in a test writes to one Log by
    // reference, so the string also shows the order between observers, hook, view and delegate.
    // Besides the letters above, T is a touch, F a timer coming due and X an exit followed by its
    // status; delegate calls are whole words.
    std::string text;
    // The dt of each logged update. Its size also serves as a count of the updates so far.
    std::vector<double> steps;
};

// Logs W and U for a frame, then hands the update to the test. It keeps a reference to the log,
// and the application is given a plain pointer to it, so a test removes it before it goes out of
// scope.
class LogObserver : public views::FrameObserver {
public:
    LogObserver(Log& log, std::function<void(double)> onUpdate = {})
        : log_(log), onUpdate_(std::move(onUpdate)) {}
    void frameWillBegin() override { log_.text += 'W'; }
    void frameUpdate(double dt) override {
        log_.text += 'U';
        log_.steps.push_back(dt);
        // Called after the step is stored, so a callback that reads steps.size() counts the
        // current frame too: it sees 3 during the third update. Without a callback the observer
        // just logs.
        if (onUpdate_)
            onUpdate_(dt);
    }

private:
    Log& log_;
    std::function<void(double)> onUpdate_;
};

class LogHook : public views::ApplicationHook {
public:
    explicit LogHook(Log& log) : log_(log) {}
    void frameWillBegin(UIApplication&) override { log_.text += 'H'; }
    void applicationWillExit(UIApplication&, int status) override {
        // The status is part of the text, so an exit with 7 reads X7 and a wrong status fails the
        // same comparison as a wrong order.
        log_.text += "X" + std::to_string(status);
    }

private:
    Log& log_;
};

class DrawLog : public views::UIView {
public:
    // Covers the whole 320 by 480 area, so the test's touch at (10, 10) lands on it.
    DrawLog(Log& log) : UIView({{0, 0}, {320, 480}}), log_(log) {}
    void drawSelf(platform::Renderer&, platform::Point) override { log_.text += 'D'; }
    bool takesTouches() const override { return true; }
    bool touchesBegan(const std::vector<views::UITouch>&) override {
        log_.text += 'T';
        return true;
    }

private:
    Log& log_;
};

// Each word ends with a space, which keeps neighbouring calls apart when they are joined with the
// single letters of the frame log.
class LogDelegate : public views::UIApplicationDelegate {
public:
    explicit LogDelegate(Log& log) : log_(log) {}
    void applicationDidFinishLaunching(UIApplication&) override { log_.text += "launch "; }
    void applicationWillResignActive(UIApplication&) override { log_.text += "resign "; }
    void applicationDidBecomeActive(UIApplication&) override { log_.text += "active "; }
    void applicationDidReceiveMemoryWarning(UIApplication&) override { log_.text += "memory "; }
    void applicationSignificantTimeChange(UIApplication&) override { log_.text += "time "; }
    void applicationWillTerminate(UIApplication&) override { log_.text += "terminate "; }

private:
    Log& log_;
};

using LoopTest = HeadlessApp;

TEST_F(LoopTest, EachFrameBeginsThenRunsTheScriptThenUpdatesThenDraws) {
    Log log;
    window_->addSubview(std::make_shared<DrawLog>(log));
    app_->setHook(std::make_unique<LogHook>(log));
    // The exit is asked for inside the third update, yet the expected text still ends in D: exit
    // lets the current frame finish and draw, and run() then returns the status 5.
    LogObserver observer(log, [this, &log](double) {
        if (log.steps.size() == 3)
            app_->exit(5, false);
    });
    // The observer is a local while the application belongs to the fixture, hence the matching
    // removal at the end of the body.
    app_->addFrameObserver(&observer);

    app_->clock().sleep(2);  // the launch's hold: virtual, so it takes no time
    EXPECT_EQ(app_->run(), 5);
    EXPECT_EQ(log.text, "WHUDWHUDWHUD");
    EXPECT_EQ(app_->frame(), 3);
    for (double dt : log.steps) EXPECT_DOUBLE_EQ(dt, 1.0 / 60.0);
    // The two seconds slept before the loop count as application time, and the three frames add a
    // sixtieth each.
    EXPECT_NEAR(app_->time(), 2 + 3.0 / 60.0, 1e-9);
    app_->removeFrameObserver(&observer);
}

TEST_F(LoopTest, LifeCycleEventsGoToTheDelegateAndTheRestToTheWindow) {
    Log log;
    app_->setDelegate(std::make_unique<LogDelegate>(log));
    window_->addSubview(std::make_shared<DrawLog>(log));
    // The four life-cycle events reach the delegate as words; the touch reaches the view as T and
    // leaves no word from the delegate.
    for (Type t : {Type::ResignActive, Type::BecomeActive, Type::MemoryWarning, Type::TimeChange,
                   Type::TouchBegan}) {
        platform::InputEvent e;
        e.type = t;
        e.point = {10, 10};
        app_->dispatch(e);
    }
    EXPECT_EQ(log.text, "resign active memory time T");

    // Terminate (closing the window, SIGINT) arriving in the second frame: the delegate
    // saves, the loop stops after that frame with 0, and a later exit that asks for the
    // terminate again does not run it twice.
    log.text.clear();
    // The first update does nothing, so the loop is seen to run on normally before the terminate
    // arrives in the second.
    LogObserver observer(log, [&](double) {
        if (log.steps.size() < 2)
            return;
        platform::InputEvent terminate;
        terminate.type = Type::Terminate;
        app_->dispatch(terminate);
    });
    app_->addFrameObserver(&observer);
    EXPECT_EQ(app_->run(), 0);
    app_->exit(0, true);
    // Frame one gives WUD. In frame two the terminate is dispatched from inside the update, so its
    // word falls between U and D. The exit after the loop adds nothing.
    EXPECT_EQ(log.text, "WUDWUterminate D");
    EXPECT_EQ(app_->frame(), 2);
    app_->removeFrameObserver(&observer);
}

TEST_F(LoopTest, AnObserverRemovedDuringAFrameIsNotCalledAgain) {
    Log log;
    // Held by pointer so that the first observer's callback can destroy it in the middle of the
    // frame.
    auto second = std::make_unique<LogObserver>(log);
    LogObserver first(log, [&](double) {
        // As when the delegate purges the director in the middle of a frame.
        app_->removeFrameObserver(second.get());
        // Destroyed only after its removal, since the application holds a plain pointer. Had the
        // loop still called it in this frame, it would be using a dead object.
        second.reset();
        app_->exit(0, false);
    });
    app_->addFrameObserver(&first);
    app_->addFrameObserver(second.get());
    app_->run();
    // Both observers get their W, then the first one's U; the second's U never comes. There is no
    // D because no logging view was added.
    EXPECT_EQ(log.text, "WWU");
    // The second observer was already taken out by the callback, so one removal is left.
    app_->removeFrameObserver(&first);
}

// --- on the real clock: sleeping while nothing moves ------------------------------------

/// A clock that is not virtual (so the loop paces and sleeps) but moves only when the loop
/// sleeps on it or the test's event waiter lets time pass.
class SteppedClock final : public platform::Clock {
public:
    double now() const override { return now_; }
    // A negative wait counts as zero, so this clock never runs backwards.
    void sleep(double seconds) override { now_ += std::max(seconds, 0.0); }
    bool isVirtual() const override { return false; }

private:
    double now_ = 0;
};

/// A timer's view of time: due at `due` seconds of the frames' steps plus the loop's sleeps.
class DueObserver : public views::FrameObserver {
public:
    // The callback runs once, in the first update where steps and sleeps together reach `due`.
    DueObserver(Log& log, double due, std::function<void()> onDue)
        : log_(log), due_(due), onDue_(std::move(onDue)) {}
    void frameUpdate(double dt) override {
        log_.steps.push_back(dt);
        elapsed_ += dt;
        // Adding sixtieths and sleeps leaves rounding errors, so a total a hair under the due time
        // is accepted instead of costing another frame. fired_ keeps later updates from calling
        // back again.
        if (!fired_ && elapsed_ >= due_ - 1e-9) {
            fired_ = true;
            log_.text += 'F';
            onDue_();
        }
    }
    // An update after a sleep is told of one frame only, so the slept time has to be added here or
    // the timer would run late by the length of the sleep.
    void frameLoopSlept(double seconds) override { elapsed_ += seconds; }
    double secondsUntilNextFrame() const override {
        // Once fired it asks for nothing: infinity leaves the choice of the next frame to the
        // others.
        return fired_ ? std::numeric_limits<double>::infinity() : due_ - elapsed_;
    }

private:
    Log& log_;
    double due_;
    std::function<void()> onDue_;
    double elapsed_ = 0;
    bool fired_ = false;
};

// The headless application on a SteppedClock, so the sleeping paths of the loop run without real
// waiting and with exact times.
class RealClockLoopTest : public HeadlessApp {
protected:
    std::unique_ptr<platform::Clock> makeClock() override {
        auto clock = std::make_unique<SteppedClock>();
        // Ownership goes to the caller of makeClock(); this plain pointer lets the test move and
        // read the clock afterwards.
        stepped_ = clock.get();
        return clock;
    }
    void lifeCycle(Type type) {
        platform::InputEvent e;
        e.type = type;
        app_->dispatch(e);
    }

    SteppedClock* stepped_ = nullptr;
};

TEST_F(RealClockLoopTest, AStillScreenSleepsUntilInputOrItsTimerAndTheTimerKeepsItsTime) {
    Log log;
    window_->addSubview(std::make_shared<DrawLog>(log));
    DueObserver timer(log, 1.0, [&] { app_->exit(0, false); });
    app_->addFrameObserver(&timer);
    std::vector<double> waits;
    app_->setEventWaiter([&](double seconds) {
        waits.push_back(seconds);
        if (waits.size() == 1) {  // a click comes 0.3 s into the first sleep
            stepped_->sleep(0.3);
            return true;
        }
        stepped_->sleep(seconds);
        return false;
    });
    EXPECT_EQ(app_->run(), 0);
    app_->removeFrameObserver(&timer);

    // Three frames in a second, each drawn: the first, the click's, the timer's.
    EXPECT_EQ(log.text, "DDFD");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NEAR(waits[0], 1.0, 1e-9);
    EXPECT_NEAR(waits[1], 0.7, 1e-9);
    // The first frame takes no step (no time has passed yet). A frame after a sleep takes one
    // step of 1/60 s, not the whole sleep (what the click starts starts from its beginning);
    // the timer still came due after exactly one second.
    ASSERT_EQ(log.steps.size(), 2u);
    EXPECT_NEAR(log.steps[0], 1.0 / 60, 1e-9);
    EXPECT_NEAR(log.steps[1], 1.0 / 60, 1e-9);
    EXPECT_NEAR(stepped_->now(), 1.0, 1e-9);
}

TEST_F(RealClockLoopTest, TheNextFrameIsDueAtTheSoonestOfTheViewsAndObserversAsks) {
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(app_->secondsUntilNextFrame(), never);
    // setNeedsFrame() takes a point in application time, while secondsUntilNextFrame() answers
    // with the distance from now.
    app_->setNeedsFrame(app_->time() + 0.4);  // a caret's next blink
    EXPECT_NEAR(app_->secondsUntilNextFrame(), 0.4, 1e-9);
    Log log;
    DueObserver timer(log, 0.25, [] {});
    app_->addFrameObserver(&timer);
    // The timer has had no update yet, so it asks for its full 0.25 s, which is sooner than the
    // view's 0.4 s.
    EXPECT_NEAR(app_->secondsUntilNextFrame(), 0.25, 1e-9);
    app_->removeFrameObserver(&timer);

    // In the background a view's own clock waits; the focus coming back brings it back.
    lifeCycle(Type::ResignActive);
    // The timer is gone by now, so the view's request is the one being held back.
    EXPECT_EQ(app_->secondsUntilNextFrame(), never);
    lifeCycle(Type::BecomeActive);
    // The request was kept, not dropped, and the clock has not moved in between, so the same 0.4 s
    // remain.
    EXPECT_NEAR(app_->secondsUntilNextFrame(), 0.4, 1e-9);

    // A script keeps its own times: it gets every frame.
    app_->setHook(std::make_unique<LogHook>(log));
    EXPECT_EQ(app_->secondsUntilNextFrame(), 0);
}

TEST_F(LoopTest, TheVirtualClockNeverWaits) {
    // Nothing has asked for a frame here either, yet the answer is 0 where the stepped clock gave
    // infinity.
    EXPECT_EQ(app_->secondsUntilNextFrame(), 0);
}

// --- UIApplicationMain, in this process -------------------------------------------------

Log mainLog;
// True between the delegate's constructor and destructor, so a test can tell that none was made or
// that it is gone again.
bool delegateAlive = false;

// A small game for UIApplicationMain: it opens a window, holds the launch for two seconds and ends
// itself with status 7 in the fourth frame.
class ExitingDelegate : public views::UIApplicationDelegate {
public:
    ExitingDelegate() { delegateAlive = true; }
    ~ExitingDelegate() override {
        // The application and its display are still there while the delegate goes.
        EXPECT_TRUE(UIApplication::exists());
        delegateAlive = false;
    }
    void applicationDidFinishLaunching(UIApplication& app) override {
        window_ = std::make_shared<views::UIWindow>(UIApplication::mainScreenBounds());
        window_->makeKeyAndVisible();
        app.setKeyWindow(window_);
        app.clock().sleep(2);
        observer_ = std::make_unique<LogObserver>(mainLog, [&app](double) {
            // frame() already counts the frame being updated, so exactly four WU pairs are logged.
            // The true asks for applicationWillTerminate as well.
            if (app.frame() == 4)
                app.exit(7, true);
        });
        app.addFrameObserver(observer_.get());
        mainLog.text += app.clock().isVirtual() ? "virtual " : "real ";
    }
    void applicationWillTerminate(UIApplication& app) override {
        mainLog.text += " terminate";
        // The observer dies with this delegate, so it leaves the application's list first.
        app.removeFrameObserver(observer_.get());
    }

private:
    std::shared_ptr<views::UIWindow> window_;
    std::unique_ptr<LogObserver> observer_;
};

int runMain(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
    // Inserted before the pointers are taken, because inserting moves the strings and would leave
    // argv pointing at old storage.
    args.insert(args.begin(), "vantrel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status =
        views::UIApplicationMain(int(args.size()), argv.data(), nullptr, "ExitingDelegate");
    // Both captures are ended whether or not the caller wants the text; GoogleTest allows one
    // capture per stream, so an open one would break the next call.
    std::string o = testing::internal::GetCapturedStdout();
    std::string e = testing::internal::GetCapturedStderr();
    if (out)
        *out = o;
    if (err)
        *err = e;
    return status;
}

class MainTest : public testing::Test {
protected:
    void SetUp() override {
        views::registerDelegateClass("ExitingDelegate",
                                     [] { return std::make_unique<ExitingDelegate>(); });
        // The random number keeps test processes running at the same time apart. The folder is not
        // made here; the headless run is expected to create it.
        data_ = std::filesystem::temp_directory_path() /
                ("vantrel-main-" + std::to_string(std::random_device{}())) / "Documents";
        mainLog = {};
    }
    void TearDown() override {
        // The factory is global and may hold a reference to a test's local log, so it must not
        // reach the next test.
        views::registerApplicationHookFactory({});
        std::error_code ignored;
        // Removes the parent, which also takes whatever was written beside Documents. The error
        // code form keeps a missing folder from throwing.
        std::filesystem::remove_all(data_.parent_path(), ignored);
    }
    std::vector<std::string> headless() { return {"--headless", "--data-dir", data_.string()}; }

    std::filesystem::path data_;
};

TEST_F(MainTest, ExitStatusesBeforeTheGameStarts) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        const char* err;
    };
    // Bad arguments give 2, help and version give 0, and a resources folder that does not exist
    // gives 1. The texts are searched for as parts of the output, so the rest of the wording is
    // free to change.
    const Case cases[] = {
        {{"--no-such-flag"}, 2, "", "vantrel: "},
        {{"--seed", "many"}, 2, "", "--help"},
        {{"--help"}, 0, "--headless", ""},
        {{"--version"}, 0, std::string("vantrel ") + VANTREL_PROJECT_VERSION + "\n", ""},
        {{"--headless", "--resources", "/no/such/folder"}, 1, "", "vantrel: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::string out, err;
        EXPECT_EQ(runMain(c.args, &out, &err), c.status);
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
        EXPECT_FALSE(delegateAlive);
        EXPECT_EQ(mainLog.text, "");
    }
    testing::internal::CaptureStderr();
    // A writable array, because argv needs char pointers and a string literal does not convert to
    // one.
    char name[] = "vantrel";
    char* argv[] = {name, nullptr};
    // A delegate name that was never registered fails with 1 and is named on stderr.
    EXPECT_EQ(views::UIApplicationMain(1, argv, nullptr, "Nobody"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Nobody"), std::string::npos);
}

TEST_F(MainTest, HeadlessRunLaunchesLoopsAndTearsDownInOrder) {
    Log hookLog;
    // The factory ignores the launch options, so the script named below need not exist.
    views::registerApplicationHookFactory([&hookLog](const platform::LaunchOptions&, std::string*) {
        return std::make_unique<LogHook>(hookLog);
    });
    auto args = headless();
    args.insert(args.end(), {"--script", "unused.txt"});
    EXPECT_EQ(runMain(args), 7);
    EXPECT_EQ(mainLog.text, "virtual WUWUWUWU terminate");
    for (double dt : mainLog.steps) EXPECT_DOUBLE_EQ(dt, 1.0 / 60.0);
    // One H for each of the four frames, then the exit with the delegate's status.
    EXPECT_EQ(hookLog.text, "HHHHX7");
    EXPECT_FALSE(delegateAlive);
    EXPECT_FALSE(UIApplication::exists());
    EXPECT_TRUE(std::filesystem::is_directory(data_));
    // The window's size is remembered beside the Documents folder, never inside it.
    EXPECT_FALSE(std::filesystem::exists(data_ / "vantrel-window.txt"));
}

TEST_F(MainTest, ABadScriptNeverStartsTheGame) {
    views::registerApplicationHookFactory([](const platform::LaunchOptions&, std::string* error) {
        *error = "script.txt:3: unknown command \"jump\"";
        // A null hook together with the error text is how the factory reports a script it cannot
        // use; the launch then ends with 2 before a delegate is made.
        return std::unique_ptr<views::ApplicationHook>();
    });
    auto args = headless();
    args.insert(args.end(), {"--script", "script.txt"});
    std::string err;
    EXPECT_EQ(runMain(args, nullptr, &err), 2);
    EXPECT_NE(err.find("script.txt:3: unknown command"), std::string::npos) << err;
    EXPECT_EQ(mainLog.text, "");
    EXPECT_FALSE(delegateAlive);
}

}  // namespace
}  // namespace views_test
