// Timers and delayed calls as the race uses them: cadence over many frames, at most one call
// a frame, changes made from inside call-backs, and nothing ever running on a dead layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using vantrel::test::EngineFixture;

class SchedulerTest : public EngineFixture {};

struct CadenceCase {
    double interval;
    int frames;
    std::vector<int> fireFrames;  // 1-based frame numbers, for the first few calls
    int total;
};

TEST_F(SchedulerTest, IntervalTimersKeepTheirCadenceAtSixtyFrames) {
    const CadenceCase cases[] = {
        // A 1 s timer fires exactly on the 60th frame of 1/60 s, then every 60 frames.
        {1.0, 180, {60, 120, 180}, 3},
        // 0.35 s = 21 frames: the remainder carries, so no drift over time.
        {0.35, 63, {21, 42, 63}, 3},
        {0.6, 120, {36, 72, 108}, 3},
        // The race's 16.75 s shield timer over 40 s: twice, at 16.75 s and 33.5 s.
        {16.75, 2400, {1005, 2010}, 2},
        // Shorter than a frame: once a frame, never a pile of calls.
        {0.001, 30, {1, 2, 3}, 30},
    };
    auto screen = runLayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        auto layer = engine::Layer::create();
        screen->addChild(layer);
        std::vector<int> fired;
        std::vector<float> args;
        int frame = 0;
        layer->schedule("tick", c.interval, [&](float dt) {
            fired.push_back(frame);
            args.push_back(dt);
        });
        for (frame = 1; frame <= c.frames; ++frame) stepFrame();
        ASSERT_EQ(int(fired.size()), c.total);
        for (std::size_t i = 0; i < c.fireFrames.size(); ++i) EXPECT_EQ(fired[i], c.fireFrames[i]);
        EXPECT_FLOAT_EQ(args[0], float(c.interval));  // the call-back gets the interval
        screen->removeChild(layer.get(), true);
    }
}

TEST_F(SchedulerTest, ALoopThatSleepsUntilTheNextCallKeepsTheCadenceOfOneThatNeverSleeps) {
    // The menu's kind of work: timers and delayed calls and nothing that moves. One run steps
    // every frame; the other sleeps as long as the scheduler says nothing is due, counts the
    // sleep as idle time and then runs one frame. Calls land on the same times.
    auto layer = runLayer();
    auto resting = engine::Layer::create();  // not in the running tree: its timer waits
    resting->schedule("never", 0.1, [](float) {});
    std::vector<std::string> calls;
    double now = 0;
    auto log = [&](const char* what) {
        calls.push_back(what + std::to_string(int(now * 60 + 0.5)));
    };
    auto arm = [&] {
        calls.clear();
        layer->schedule("often", 0.35, [&](float) { log("often@"); });
        layer->schedule("rare", 2.5, [&](float) { log("rare@"); });
        layer->performSelectorAfterDelay("once", 1.3, [&] { log("once@"); });
    };
    arm();
    for (now = kFrame; now < 6; now += kFrame) stepFrame();
    const std::vector<std::string> everyFrame = calls;
    ASSERT_EQ(everyFrame.size(), 17u + 2 + 1);

    arm();
    now = 0;
    int frames = 0;
    while (now < 6 - kFrame / 2) {
        const double wait = director().scheduler().secondsUntilNextCall();
        ASSERT_GT(wait, 0);  // nothing per frame: there is always a sleep ahead
        // Sleep to one frame before the call, then the frame itself brings it due.
        const double sleep = std::max(0.0, std::min(wait, 6 - now) - kFrame);
        director().scheduler().countIdleTime(sleep);
        now += sleep + kFrame;
        stepFrame();
        ++frames;
    }
    EXPECT_EQ(calls, everyFrame);
    EXPECT_LT(frames, 40);  // against 360 frames without sleeping

    // A per-frame timer means a frame is always due; with nothing at all nothing ever is.
    layer->scheduleUpdate("tick", [](float) {});
    EXPECT_EQ(director().scheduler().secondsUntilNextCall(), 0);
    layer->unscheduleAllSelectors();
    EXPECT_TRUE(std::isinf(director().scheduler().secondsUntilNextCall()));
}

TEST_F(SchedulerTest, PerFrameTimersRunFirstWithTheFrameStepThenIntervalsThenDelayedCalls) {
    auto layer = runLayer();
    std::vector<std::string> order;
    float seen = -1;
    layer->schedule("interval", 1.0 / 60.0, [&](float) { order.push_back("interval"); });
    layer->performSelectorAfterDelay("later", 0, [&] { order.push_back("delayed"); });
    layer->scheduleUpdate("tick", [&](float dt) {
        seen = dt;
        order.push_back("tick");
    });
    stepFrame(0.02);
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "interval", "delayed"}));
    EXPECT_FLOAT_EQ(seen, 0.02f);
}

TEST_F(SchedulerTest, ChangesFromInsideCallbacks) {
    auto layer = runLayer();
    int self = 0, spawned = 0, replaced = 0;
    // Unscheduling itself: called once, even though later frames would be due.
    layer->schedule("once", 0.1, [&](float) {
        ++self;
        layer->unschedule("once");
    });
    // Scheduling another timer from a call-back: it counts from the next update on.
    layer->scheduleUpdate("spawner", [&](float) {
        layer->unschedule("spawner");
        layer->scheduleUpdate("child", [&](float) { ++spawned; });
    });
    // Re-scheduling its own selector with a new interval (the level change does this).
    layer->schedule("movesides", 0.5, [&](float) {
        ++replaced;
        layer->schedule("movesides", 0.25, [&](float) { ++replaced; });
    });
    stepFrame();  // spawner runs, child is fresh
    EXPECT_EQ(spawned, 0);
    stepFrames(59);  // 1 s in
    EXPECT_EQ(self, 1);
    EXPECT_EQ(spawned, 59);
    // 0.5 s: first call and replacement; then every 0.25 s: at 0.75 and 1.0 s.
    EXPECT_EQ(replaced, 3);
    ASSERT_EQ(director().scheduler().timersFor(layer.get()).size(), 2u);
    EXPECT_DOUBLE_EQ(director().scheduler().timersFor(layer.get())[1].interval, 0.25);
}

TEST_F(SchedulerTest, SchedulingTheSameSelectorAgainReplacesAndRestartsIt) {
    auto layer = runLayer();
    int first = 0, second = 0;
    layer->schedule("addTarget", 1.0, [&](float) { ++first; });
    stepFrames(50);
    layer->schedule("addTarget", 1.0, [&](float) { ++second; });
    stepFrames(59);
    EXPECT_EQ(first + second, 0);  // restarted: 50 + 59 frames, but only 59 since the restart
    stepFrame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(director().scheduler().timersFor(layer.get()).size(), 1u);
}

TEST_F(SchedulerTest, TimersOfANodeOutsideTheRunningTreeWait) {
    // The race's layer schedules its board timer in init, before its scene runs.
    auto layer = engine::Layer::create();
    int fired = 0;
    layer->schedule("hoadingchanged", 1.0, [&](float) { ++fired; });
    layer->performSelectorAfterDelay("startf", 0.5, [&] { ++fired; });
    stepFrames(120);
    EXPECT_EQ(fired, 0);
    runLayer(layer);
    stepFrames(30);
    EXPECT_EQ(fired, 1);  // the delayed call, 0.5 s after the scene started
    stepFrames(30);
    EXPECT_EQ(fired, 2);  // the timer, 1 s after the scene started
}

TEST_F(SchedulerTest, DelayedCallsFireOnceEachAndSeveralOfOneNameCanWait) {
    auto layer = runLayer();
    std::vector<int> calls;
    layer->performSelectorAfterDelay("nofuellb1", 1.0, [&] { calls.push_back(1); });
    stepFrames(30);
    layer->performSelectorAfterDelay("nofuellb1", 1.0, [&] { calls.push_back(2); });
    EXPECT_EQ(director().scheduler().delayedFor(layer.get()).size(), 2u);
    stepFrames(29);
    EXPECT_TRUE(calls.empty());
    stepFrame();
    EXPECT_EQ(calls, std::vector<int>{1});
    stepFrames(30);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    stepFrames(120);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(director().scheduler().delayedCount(), 0u);
}

TEST_F(SchedulerTest, CleanupOrDestructionCancelsEverythingOfTheNode) {
    auto scene = engine::Scene::create();
    auto kept = engine::Layer::create();
    auto removed = engine::Layer::create();
    auto child = engine::Node::create();
    removed->addChild(child);
    scene->addChild(kept);
    scene->addChild(removed);
    director().runWithScene(scene);
    int calls = 0;
    child->schedule("t", 0.1, [&](float) { ++calls; });
    removed->performSelectorAfterDelay("gotomenu", 0.5, [&] { ++calls; });
    removed->scheduleUpdate("tick", [&](float) { ++calls; });
    {
        // A destroyed layer: its delayed call must never run (ASan would catch the use).
        auto doomed = engine::Layer::create();
        scene->addChild(doomed);
        auto* raw = doomed.get();
        doomed->performSelectorAfterDelay("gotomenu", 0.5, [&calls, raw] {
            raw->setPosition({1, 1});
            ++calls;
        });
        scene->removeChild(raw, false);  // without clean-up; freed when `doomed` goes
    }
    // Removal with clean-up cancels the removed layer's and its child's work.
    scene->removeChild(removed.get(), true);
    EXPECT_TRUE(director().scheduler().timersFor(child.get()).empty());
    EXPECT_TRUE(director().scheduler().delayedFor(removed.get()).empty());
    stepFrames(120);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, ACallbackMayRemoveAndFreeItsOwnLayer) {
    auto scene = engine::Scene::create();
    std::weak_ptr<engine::Node> watch;
    int calls = 0;
    {
        auto layer = engine::Layer::create();
        watch = layer;
        scene->addChild(layer);
        auto* raw = layer.get();
        layer->schedule("leave", 0.1, [&calls, raw, s = scene.get()](float) {
            ++calls;
            s->removeChild(raw, true);
            raw->setPosition({2, 2});  // still alive for the rest of its own call
        });
        layer->performSelectorAfterDelay("after", 0.5, [&calls] { ++calls; });
    }
    director().runWithScene(scene);
    stepFrames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watch.expired());
}

}  // namespace

namespace {

TEST_F(SchedulerTest, ADelayedCallMayHoldTheLastReferenceToANodeWithTimers) {
    auto layer = runLayer();
    std::weak_ptr<engine::Node> watch;
    int calls = 0;
    {
        auto held = engine::Node::create();
        watch = held;
        held->schedule("a", 1, [](float) {});
        held->performSelectorAfterDelay("b", 1, [] {});
        layer->performSelectorAfterDelay("c", 0.1, [held, &calls] { ++calls; });
        layer->performSelectorAfterDelay("d", 5, [held] {});
    }
    stepFrames(10);
    EXPECT_EQ(calls, 1);
    layer->cancelDelayedCalls();  // outside an update: the sweep frees `held`
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
    EXPECT_EQ(director().scheduler().delayedCount(), 0u);
}

}  // namespace
