// Actions as the race uses them: slides (move-to then a call-back that removes the sprite),
// the start-light board's frame animation repeated forever, and their timing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/action.h"
#include "engine/sprite.h"
#include "support/engine_fixture.h"

namespace {

using engine::CallFuncN;
using engine::MoveTo;
using engine::Node;
using engine::Sequence;
using vantrel::test::EngineFixture;

class ActionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runLayer();
    }

    std::shared_ptr<engine::Sprite> addSprite(engine::Point at) {
        auto sprite = engine::Sprite::create("car2.png", engine::makeRect(0, 0, 40, 75));
        sprite->setPosition(at);
        layer->addChild(sprite);
        return sprite;
    }

    // A slide as the race makes one: move, then the layer's call-back removes the sprite.
    std::shared_ptr<Sequence> slide(float seconds, engine::Point to, int* called) {
        return Sequence::create(
            {MoveTo::create(seconds, to), CallFuncN::create([this, called](Node* n) {
                 ++*called;
                 layer->removeChild(n, true);
             })});
    }

    std::shared_ptr<engine::Layer> layer;
};

TEST_F(ActionTest, MoveToStartsNextFrameAndInterpolatesFromWhereTheNodeWas) {
    auto sprite = addSprite({100, 500});
    sprite->runAction(MoveTo::create(1.0f, {100, -100}));
    EXPECT_EQ(sprite->position(), (engine::Point{100, 500}));
    stepFrame();  // the frame it was started in (as if from a timer): no movement yet
    EXPECT_FLOAT_EQ(sprite->position().y, 500);
    stepFrames(30);
    EXPECT_NEAR(sprite->position().y, 200, 0.01);
    stepFrames(30);
    EXPECT_FLOAT_EQ(sprite->position().y, -100);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, ZeroDurationActionsCompleteOnTheirFirstStep) {
    auto sprite = addSprite({0, 0});
    sprite->runAction(MoveTo::create(0, {50, 60}));
    int called = 0;
    sprite->runAction(CallFuncN::create([&](Node*) { ++called; }));
    stepFrame(0);
    stepFrame(0);  // even a zero step finishes them
    EXPECT_EQ(sprite->position(), (engine::Point{50, 60}));
    EXPECT_EQ(called, 1);
    stepFrames(10);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(director().actionManager().count(), 0u);
}

TEST_F(ActionTest, SlideCallbackRunsInTheFrameTheMoveEndsAndMayFreeTheSprite) {
    int called = 0;
    std::weak_ptr<Node> watch;
    {
        auto sprite = addSprite({40, 500});
        watch = sprite;
        sprite->runAction(slide(1.3f, {40, -40}, &called));
    }
    stepFrame();     // started this frame
    stepFrames(77);  // 77 frames of motion: 1.2833 s
    EXPECT_EQ(called, 0);
    ASSERT_FALSE(watch.expired());
    stepFrame();  // the 78th frame of motion completes 1.3 s and calls back at once
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(watch.expired());  // removed with clean-up and freed, nothing touched it after
    EXPECT_EQ(director().actionManager().count(), 0u);
    EXPECT_TRUE(layer->children().empty());
}

TEST_F(ActionTest, ASpriteRemovedEarlyNeverGetsItsCallback) {
    int called = 0;
    auto hit = addSprite({40, 500});
    auto other = addSprite({80, 500});
    hit->runAction(slide(1.0f, {40, -40}, &called));
    other->runAction(slide(1.0f, {80, -40}, &called));
    stepFrames(20);
    layer->removeChild(hit.get(), true);  // a bullet hit it
    EXPECT_EQ(hit->numberOfRunningActions(), 0);
    stepFrames(100);
    EXPECT_EQ(called, 1);  // only the other car's slide finished
    EXPECT_LT(hit->position().y, 500);
    EXPECT_GT(hit->position().y, 40);  // frozen where it was removed
}

TEST_F(ActionTest, ACallbackMayRemoveOtherSpritesWithRunningActions) {
    int called = 0;
    auto a = addSprite({10, 100});
    std::weak_ptr<Node> watchB;
    {
        auto b = addSprite({20, 100});
        watchB = b;
        b->runAction(MoveTo::create(5.0f, {20, 0}));
        Node* raw = b.get();
        a->runAction(
            Sequence::create({MoveTo::create(0.1f, {10, 0}), CallFuncN::create([&, raw](Node*) {
                                  ++called;
                                  layer->removeChild(raw, true);
                              })}));
    }
    stepFrames(30);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(watchB.expired());
}

TEST_F(ActionTest, LeftoverTimeCarriesThroughASequence) {
    auto sprite = addSprite({0, 0});
    sprite->runAction(
        Sequence::create({MoveTo::create(0.5f, {100, 0}), MoveTo::create(0.5f, {100, 100})}));
    stepFrame();
    stepFrame(0.75);  // 0.5 s for the first move, 0.25 s into the second
    EXPECT_FLOAT_EQ(sprite->position().x, 100);
    EXPECT_NEAR(sprite->position().y, 50, 1e-3);
}

class AnimateTest : public ActionTest {
protected:
    std::vector<std::shared_ptr<engine::SpriteFrame>> frames(int n) {
        std::vector<std::shared_ptr<engine::SpriteFrame>> out;
        for (int i = 0; i < n; ++i)
            out.push_back(std::make_shared<engine::SpriteFrame>(
                engine::SpriteFrame{"f" + std::to_string(i + 1) + ".png", "sheet.png", nullptr,
                                    engine::makeRect(float(i) * 10, 0, 10, 10)}));
        return out;
    }
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndRepeatsForever) {
    auto f = frames(5);
    auto sprite = engine::Sprite::createWithSpriteFrame(f[0]);
    layer->addChild(sprite);
    auto walk = engine::Animation::create("walk", f, 0.2f);
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(walk, false)));
    stepFrame();
    std::vector<std::string> shown;
    for (int i = 0; i < 120; ++i) {  // two seconds: two rounds of five frames
        stepFrame();
        if (shown.empty() || shown.back() != sprite->frameName())
            shown.push_back(sprite->frameName());
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f1.png",
                                        "f2.png", "f3.png", "f4.png", "f5.png", "f1.png"}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 1);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAskedOnlyAtTheEnd) {
    auto f = frames(3);
    auto first = std::make_shared<engine::SpriteFrame>(
        engine::SpriteFrame{"still.png", "", nullptr, engine::makeRect(0, 0, 8, 8)});
    auto restoring = engine::Sprite::createWithSpriteFrame(first);
    auto keeping = engine::Sprite::createWithSpriteFrame(first);
    layer->addChild(restoring);
    layer->addChild(keeping);
    auto anim = engine::Animation::create("walk", f, 0.1f);
    restoring->runAction(engine::Animate::create(anim, true));
    keeping->runAction(engine::Animate::create(anim, false));
    stepFrames(16);  // 0.25 s of animation
    EXPECT_EQ(restoring->frameName(), "f3.png");
    stepFrames(10);
    EXPECT_EQ(restoring->frameName(), "still.png");
    EXPECT_EQ(keeping->frameName(), "f3.png");
    EXPECT_EQ(restoring->contentSize(), (engine::Size{8, 8}));
}

TEST_F(AnimateTest, RemovingAnAnimatedSpriteInsideATimerIsSafe) {
    // The board changes stage from a timer: remove the animated sprite, add the next one.
    auto f = frames(5);
    std::weak_ptr<Node> watch;
    {
        auto board = engine::Sprite::createWithSpriteFrame(f[0]);
        watch = board;
        layer->addChild(board);
        board->runAction(engine::RepeatForever::create(
            engine::Animate::create(engine::Animation::create("walk", f, 0.2f), false)));
    }
    layer->schedule("hoadingchanged", 1.0, [&](float) {
        if (auto board = watch.lock())
            layer->removeChild(board.get(), true);
        layer->unschedule("hoadingchanged");
    });
    stepFrames(61);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(director().actionManager().count(), 0u);
}

}  // namespace

namespace {

// A finished action may hold the last reference to another node that has actions of its own:
// freeing it while finished actions are swept must not disturb the sweep.
TEST_F(ActionTest, AFinishedActionMayHoldTheLastReferenceToANodeWithActions) {
    auto mover = addSprite({0, 0});
    std::weak_ptr<Node> watch;
    {
        auto passenger = engine::Sprite::create("car3.png");
        watch = passenger;
        layer->addChild(passenger);
        passenger->runAction(MoveTo::create(10, {0, 0}));
        passenger->schedule("wait", 5, [](float) {});
        layer->removeChild(passenger.get(), false);  // out of the tree, its work waits
        mover->runAction(Sequence::create(
            {MoveTo::create(0.1f, {5, 5}), CallFuncN::create([passenger](Node*) {})}));
    }
    stepFrames(20);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(director().actionManager().count(), 0u);
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
}

}  // namespace
