// The application's frame loop, its life-cycle dispatch, and UIApplicationMain's exits.
#include <cmath>

#include "core_headless_app.h"

namespace views_test {
namespace {

using views::UIApplication;
using Type = platform::InputEvent::Type;

/// Writes what happens to a shared log: W frameWillBegin, H hook, U update, D draw.
struct Log {
    std::string text;
    std::vector<double> steps;
};

class LogObserver : public views::FrameObserver {
public:
    LogObserver(Log& log, std::function<void(double)> onUpdate = {})
        : log_(log), onUpdate_(std::move(onUpdate)) {}
    void frameWillBegin() override { log_.text += 'W'; }
    void frameUpdate(double dt) override {
        log_.text += 'U';
        log_.steps.push_back(dt);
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
        log_.text += "X" + std::to_string(status);
    }

private:
    Log& log_;
};

class DrawLog : public views::UIView {
public:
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
    LogObserver observer(log, [this, &log](double) {
        if (log.steps.size() == 3)
            app_->exit(5, false);
    });
    app_->addFrameObserver(&observer);

    app_->clock().sleep(2);  // the launch's hold: virtual, so it takes no time
    EXPECT_EQ(app_->run(), 5);
    EXPECT_EQ(log.text, "WHUDWHUDWHUD");
    EXPECT_EQ(app_->frame(), 3);
    for (double dt : log.steps) EXPECT_DOUBLE_EQ(dt, 1.0 / 60.0);
    EXPECT_NEAR(app_->time(), 2 + 3.0 / 60.0, 1e-9);
    app_->removeFrameObserver(&observer);
}

TEST_F(LoopTest, LifeCycleEventsGoToTheDelegateAndTheRestToTheWindow) {
    Log log;
    app_->setDelegate(std::make_unique<LogDelegate>(log));
    window_->addSubview(std::make_shared<DrawLog>(log));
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
    EXPECT_EQ(log.text, "WUDWUterminate D");
    EXPECT_EQ(app_->frame(), 2);
    app_->removeFrameObserver(&observer);
}

TEST_F(LoopTest, AnObserverRemovedDuringAFrameIsNotCalledAgain) {
    Log log;
    auto second = std::make_unique<LogObserver>(log);
    LogObserver first(log, [&](double) {
        // As when the delegate purges the director in the middle of a frame.
        app_->removeFrameObserver(second.get());
        second.reset();
        app_->exit(0, false);
    });
    app_->addFrameObserver(&first);
    app_->addFrameObserver(second.get());
    app_->run();
    EXPECT_EQ(log.text, "WWU");
    app_->removeFrameObserver(&first);
}

// --- UIApplicationMain, in this process -------------------------------------------------

Log mainLog;
bool delegateAlive = false;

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
            if (app.frame() == 4)
                app.exit(7, true);
        });
        app.addFrameObserver(observer_.get());
        mainLog.text += app.clock().isVirtual() ? "virtual " : "real ";
    }
    void applicationWillTerminate(UIApplication& app) override {
        mainLog.text += " terminate";
        app.removeFrameObserver(observer_.get());
    }

private:
    std::shared_ptr<views::UIWindow> window_;
    std::unique_ptr<LogObserver> observer_;
};

int runMain(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
    args.insert(args.begin(), "vantrel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status =
        views::UIApplicationMain(int(args.size()), argv.data(), nullptr, "ExitingDelegate");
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
        data_ = std::filesystem::temp_directory_path() /
                ("vantrel-main-" + std::to_string(std::random_device{}())) / "Documents";
        mainLog = {};
    }
    void TearDown() override {
        views::registerApplicationHookFactory({});
        std::error_code ignored;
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
    char name[] = "vantrel";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(views::UIApplicationMain(1, argv, nullptr, "Nobody"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Nobody"), std::string::npos);
}

TEST_F(MainTest, HeadlessRunLaunchesLoopsAndTearsDownInOrder) {
    Log hookLog;
    views::registerApplicationHookFactory([&hookLog](const platform::LaunchOptions&, std::string*) {
        return std::make_unique<LogHook>(hookLog);
    });
    auto args = headless();
    args.insert(args.end(), {"--script", "unused.txt"});
    EXPECT_EQ(runMain(args), 7);
    EXPECT_EQ(mainLog.text, "virtual WUWUWUWU terminate");
    for (double dt : mainLog.steps) EXPECT_DOUBLE_EQ(dt, 1.0 / 60.0);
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
