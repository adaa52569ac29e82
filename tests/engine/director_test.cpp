// The director: deferred scene changes, pause, the zero step, touches and tilt to the layer,
// and, with a real application, attaching to the window and being driven by its frame loop.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine_view.h"
#include "engine/sprite.h"
#include "support/application_fixture.h"
#include "support/engine_fixture.h"
#include "views/ui_application.h"
#include "views/ui_window.h"

namespace {

using vantrel::test::EngineFixture;

class DirectorTest : public EngineFixture {};

// A layer that counts what reaches it.
class CountingLayer : public engine::Layer {
public:
    void touchesBegan(const std::vector<views::UITouch>& t) override { began += int(t.size()); }
    void touchesEnded(const std::vector<views::UITouch>& t) override {
        ended += int(t.size());
        if (!t.empty())
            lastEnded = t[0].locationInWindow;
    }
    void accelerometerDidAccelerate(const views::UIAcceleration& a) override {
        ++tilts;
        lastTilt = a.x;
    }
    int began = 0, ended = 0, tilts = 0;
    double lastTilt = 0;
    platform::Point lastEnded;
};

std::shared_ptr<engine::Scene> sceneWith(std::shared_ptr<engine::Layer> layer) {
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

TEST_F(DirectorTest, ReplaceSceneWaitsForTheNextFrameThenCancelsTheOldScenesWork) {
    auto menu = runLayer();
    int menuCalls = 0;
    menu->schedule("blink", 0.1, [&](float) { ++menuCalls; });
    menu->performSelectorAfterDelay("later", 2.0, [&] { ++menuCalls; });
    auto sprite = engine::Sprite::create("car1.png", engine::makeRect(0, 0, 40, 75));
    menu->addChild(sprite);
    sprite->runAction(engine::MoveTo::create(5, {0, 0}));
    std::weak_ptr<engine::Node> oldLayer = menu;

    auto race = std::make_shared<CountingLayer>();
    director().replaceScene(sceneWith(race));
    // A button's action finishes on a living screen: nothing changes until the next frame.
    EXPECT_EQ(director().runningLayer(), menu.get());
    EXPECT_TRUE(menu->isRunning());
    EXPECT_FALSE(race->isRunning());

    menu.reset();
    sprite.reset();
    stepFrame();
    EXPECT_EQ(director().runningLayer(), race.get());
    EXPECT_TRUE(race->isRunning());
    EXPECT_TRUE(oldLayer.expired());  // the old screen was released
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
    EXPECT_EQ(director().scheduler().delayedCount(), 0u);
    EXPECT_EQ(director().actionManager().count(), 0u);
    stepFrames(180);
    EXPECT_EQ(menuCalls, 0);
}

TEST_F(DirectorTest, PauseFreezesTimersAndActionsAndTheZeroStepSkipsTime) {
    auto layer = runLayer();
    auto sprite = engine::Sprite::create("car1.png", engine::makeRect(0, 0, 40, 75));
    sprite->setPosition({0, 0});
    layer->addChild(sprite);
    sprite->runAction(engine::MoveTo::create(1, {60, 0}));
    int ticks = 0;
    layer->scheduleUpdate("tick", [&](float) { ++ticks; });
    stepFrames(31);  // 30 frames of motion
    EXPECT_NEAR(sprite->position().x, 30, 1e-3);
    director().pause();
    EXPECT_TRUE(director().isPaused());
    stepFrames(100);
    EXPECT_NEAR(sprite->position().x, 30, 1e-3);
    EXPECT_EQ(ticks, 31);
    director().resume();
    stepFrame();
    EXPECT_NEAR(sprite->position().x, 31, 1e-3);  // continues where it stopped

    director().setNextDeltaTimeZero(true);
    stepFrame(3600);  // a clock jump of an hour
    EXPECT_NEAR(sprite->position().x, 31, 1e-3);
    stepFrame();
    EXPECT_NEAR(sprite->position().x, 32, 1e-3);
}

TEST_F(DirectorTest, AFrameIsDueWhileSomethingMovesAndAtTheNextTimerOtherwise) {
    auto layer = runLayer<CountingLayer>();
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(director().secondsUntilNextFrame(), never);  // a still screen waits for input

    layer->performSelectorAfterDelay("later", 0.7, [] {});
    stepFrames(6);
    EXPECT_NEAR(director().secondsUntilNextFrame(), 0.6, 1e-9);
    director().frameLoopSlept(0.5);  // a sleep counts toward it
    EXPECT_NEAR(director().secondsUntilNextFrame(), 0.1, 1e-9);

    auto sprite = engine::Sprite::create("car1.png", engine::makeRect(0, 0, 40, 75));
    layer->addChild(sprite);
    sprite->runAction(engine::MoveTo::create(1, {60, 0}));
    EXPECT_EQ(director().secondsUntilNextFrame(), 0);  // an action moves every frame
    director().pause();
    EXPECT_EQ(director().secondsUntilNextFrame(), never);  // frozen: only input wakes it
    director().frameLoopSlept(5);                          // and a paused sleep counts for nothing
    director().resume();
    sprite->stopAllActions();
    EXPECT_NEAR(director().secondsUntilNextFrame(), 0.1, 1e-9);

    layer->setIsAccelerometerEnabled(true);  // the tilt is read every frame
    EXPECT_EQ(director().secondsUntilNextFrame(), 0);
    layer->setIsAccelerometerEnabled(false);
    runLayer();  // a scene change waits for the next frame
    EXPECT_EQ(director().secondsUntilNextFrame(), 0);
}

// A layer whose time passes only in steps it sees (the race: recorded step by step).
class SteppedLayer : public CountingLayer {
public:
    bool takesEveryStep() const override { return true; }
    void stepWillBegin(double dt, bool paused) override { steps.push_back({dt, paused}); }
    std::vector<std::pair<double, bool>> steps;
};

TEST_F(DirectorTest, ALayerThatTakesEveryStepNeverLetsTheLoopSleepAndSeesEachStep) {
    auto layer = runLayer<SteppedLayer>();
    bool fired = false;
    layer->performSelectorAfterDelay("later", 0.5, [&] { fired = true; });
    // Nothing moves, yet a frame is always due: a sleep would reach its timers between steps.
    EXPECT_EQ(director().secondsUntilNextFrame(), 0);
    director().frameLoopSlept(1.0);  // and were the loop to sleep, it counts for nothing
    EXPECT_FALSE(fired);
    director().setNextDeltaTimeZero(true);
    stepFrames(1);
    director().pause();
    stepFrames(1);
    director().resume();
    stepFrames(30);
    EXPECT_TRUE(fired);  // after 30 steps of 1/60 s (and none of the zero or paused ones)
    ASSERT_EQ(layer->steps.size(), 32u);
    EXPECT_EQ(layer->steps[0], std::make_pair(0.0, false));
    EXPECT_EQ(layer->steps[1], std::make_pair(1.0 / 60, true));
    EXPECT_EQ(layer->steps[2], std::make_pair(1.0 / 60, false));
}

TEST_F(DirectorTest, TouchesReachTheRunningLayerOnlyWhileEnabled) {
    auto layer = runLayer(std::make_shared<CountingLayer>());
    views::UITouch touch;
    touch.locationInWindow = {10, 20};
    director().dispatchTouches(int(views::UITouch::Phase::Began), {touch});
    EXPECT_EQ(layer->began, 0);
    layer->setIsTouchEnabled(true);
    director().dispatchTouches(int(views::UITouch::Phase::Began), {touch});
    director().dispatchTouches(int(views::UITouch::Phase::Ended), {touch});
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_EQ(director().convertToGL(touch.locationInWindow), (engine::Point{10, 460}));
    EXPECT_EQ(director().winSize(), (engine::Size{320, 480}));
}

TEST_F(DirectorTest, EndStopsTheSceneAndTheDisplayLinkNeedsARealDisplay) {
    auto layer = runLayer();
    int calls = 0;
    layer->scheduleUpdate("tick", [&](float) { ++calls; });
    director().end();
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_FALSE(layer->isRunning());
    stepFrames(5);
    EXPECT_EQ(calls, 0);
    // No application, no vsync: the display link is refused and nothing changes.
    EXPECT_FALSE(engine::Director::setDirectorType(engine::DirectorType::DisplayLink));
    EXPECT_EQ(director().directorType(), engine::DirectorType::Timer);
    EXPECT_TRUE(engine::Director::setDirectorType(engine::DirectorType::Timer));
}

// --- with the application's frame loop --------------------------------------------------

class DirectorInAppTest : public vantrel::test::ApplicationFixture {
protected:
    DirectorInAppTest() : ApplicationFixture("engine") {}

    void SetUp() override {
        ApplicationFixture::SetUp();
        if (HasFatalFailure())
            return;
        window = std::make_shared<views::UIWindow>(views::UIApplication::mainScreenBounds());
        window->makeKeyAndVisible();
        app_->setKeyWindow(window);
    }
    void TearDown() override {
        engine::Director::purgeSharedDirector();
        window.reset();
        ApplicationFixture::TearDown();
    }
    std::shared_ptr<views::UIWindow> window;
};

TEST_F(DirectorInAppTest, AttachedDirectorIsDrivenByTheFrameLoopAndGetsTouchesAndTilt) {
    // The virtual clock has no display link: the launch falls back to the timer.
    EXPECT_FALSE(engine::Director::setDirectorType(engine::DirectorType::DisplayLink));
    auto& director = engine::Director::sharedDirector();
    director.setAnimationInterval(1.0 / 60.0);
    ASSERT_TRUE(director.attachInWindow(*window));
    ASSERT_NE(director.openGLView(), nullptr);
    EXPECT_EQ(director.openGLView()->superview(), window.get());
    EXPECT_TRUE(director.openGLView()->isOpaque());
    EXPECT_EQ(director.openGLView()->frame(), views::UIApplication::mainScreenBounds());

    // Every screen lays a plain full-screen view over the engine's: touches pass through it.
    director.openGLView()->addSubview(
        views::UIView::create(views::UIApplication::mainScreenBounds()));

    auto layer = std::make_shared<CountingLayer>();
    layer->setIsTouchEnabled(true);
    layer->setIsAccelerometerEnabled(true);
    auto sprite = engine::Sprite::create("car1.png", engine::makeRect(0, 0, 40, 75));
    sprite->setPosition({160, 60});
    layer->addChild(sprite);
    director.runWithScene(sceneWith(layer));

    int frames = 0;
    layer->scheduleUpdate("tick", [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
        if (++frames == 1) {
            vantrel::test::input::tap(*app_, 100, 400, 0);  // a click: the mouse is touch 0
        }
    });
    layer->schedule("stop", 1.0, [&](float) { app_->exit(0, false); });
    EXPECT_EQ(app_->run(), 0);
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(layer->tilts, 60);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_EQ(layer->lastEnded, (platform::Point{100, 400}));

    // The last frame drew the car where the engine put it: bottom centre of the screen.
    SDL_Color c{0, 0, 0, 0};
    SDL_Rect r{160, 420, 1, 1};
    std::uint32_t v = 0;
    app_->renderer().flush();
    ASSERT_EQ(SDL_RenderReadPixels(app_->renderer().sdl(), &r, SDL_PIXELFORMAT_RGBA32, &v, 4), 0);
    std::memcpy(&c, &v, 4);
    EXPECT_GT(int(c.r) + c.g + c.b, 0);

    director.end();
    EXPECT_EQ(director.openGLView(), nullptr);
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(DirectorInAppTest, ATiltThatHoldsStillLetsTheFrameLoopRest) {
    auto& director = engine::Director::sharedDirector();
    ASSERT_TRUE(director.attachInWindow(*window));
    auto layer = std::make_shared<CountingLayer>();
    layer->setIsAccelerometerEnabled(true);
    director.runWithScene(sceneWith(layer));
    const double never = std::numeric_limits<double>::infinity();
    auto& events = app_->events();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) director.frameUpdate(1.0 / 60);
    };

    frames(1);
    EXPECT_EQ(director.secondsUntilNextFrame(), 0);  // a new reading
    events.setTiltOverride(0.2f);
    frames(29);  // half a second for a layer's smoothing of it to settle
    EXPECT_EQ(director.secondsUntilNextFrame(), 0);
    frames(1);
    EXPECT_EQ(director.secondsUntilNextFrame(), never);  // only an event can change it now
    events.setTiltOverride(-0.2f);
    frames(1);
    EXPECT_EQ(director.secondsUntilNextFrame(), 0);
    EXPECT_EQ(layer->tilts, 32);
    events.setTiltOverride(std::nullopt);
}

TEST_F(DirectorInAppTest, APausedScreenIsDrawnDimmedWithTheWordPausedOverEverything) {
    auto& director = engine::Director::sharedDirector();
    ASSERT_TRUE(director.attachInWindow(*window));
    director.runWithScene(sceneWith(std::make_shared<CountingLayer>()));
    // A white native view stands for the menu's views: the dimming goes over them too.
    auto panel = views::UIView::create(views::UIApplication::mainScreenBounds());
    panel->setBackgroundColor(views::UIColor::whiteColor());
    window->addSubview(panel);

    auto row = [&](int y) {
        app_->display().beginFrame();
        app_->composeFrame();
        app_->renderer().flush();
        std::vector<std::uint32_t> pixels(320);
        SDL_Rect r{0, y, 320, 1};
        EXPECT_EQ(SDL_RenderReadPixels(app_->renderer().sdl(), &r, SDL_PIXELFORMAT_RGBA32,
                                       pixels.data(), 320 * 4),
                  0);
        std::vector<SDL_Color> out(320);
        std::memcpy(out.data(), pixels.data(), 320 * 4);
        return out;
    };
    auto yellowIn = [](const std::vector<SDL_Color>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(),
                             [](SDL_Color c) { return c.r > 200 && c.g > 150 && c.b < 120; });
    };
    EXPECT_EQ(row(240)[5].r, 255);
    director.pause();
    const auto paused = row(240);
    EXPECT_GT(paused[5].r, 60);  // dimmed, not blacked out
    EXPECT_LT(paused[5].r, 160);
    EXPECT_GT(yellowIn(paused), 10);  // the word across the middle
    EXPECT_EQ(yellowIn(row(100)), 0);
    director.resume();
    EXPECT_EQ(row(240)[5].r, 255);
}

}  // namespace
