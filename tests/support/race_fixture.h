#pragma once
// The race layer in a real application without a process around it (application_fixture.h:
// the headless display, the virtual clock, a temporary Documents folder, the source tree's
// Resources) after the application delegate's own launch (window, director, store defaults,
// main menu).
//
//   class MyTest : public vantrel::test::RaceFixture {};
//   TEST_F(MyTest, Shoots) { HelloWorld& race = quietRace(); race.touchbypass(); ... }
//
// quietRace() gives a race that has started (touches and tilt on) but has no timers, so a
// test calls the operations itself, in the order it wants; stepFrames() advances actions and
// delayed calls as the application's frame loop does.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "HelloWorldScene.h"
#include "engine/director.h"
#include "support/application_fixture.h"
#include "vantrelAppDelegate.h"

namespace vantrel::test {

class RaceFixture : public ApplicationFixture {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr float kW = 320;
    static constexpr float kH = 480;

    RaceFixture() : ApplicationFixture("race", 7) {}

    void SetUp() override {
        ApplicationFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto delegate = std::make_unique<vantrelAppDelegate>(documents());
        store_ = delegate.get();
        app_->setDelegate(std::move(delegate));
        store_->applicationDidFinishLaunching(*app_);
        director().audioPlayer().setEffectListener(effects_);
        stepFrame();
    }
    // TearDown drops the application: the delegate purges the director, then the window goes.

    engine::Director& director() { return engine::Director::sharedDirector(); }
    vantrelAppDelegate& store() { return *store_; }
    views::UIApplication& app() { return *app_; }
    /// Every effect the game asked for since the launch, by name.
    const std::vector<std::string>& effectsPlayed() const { return effects_->names; }

    /// The running race layer, or null.
    HelloWorld* race() { return dynamic_cast<HelloWorld*>(director().runningLayer()); }

    /// A new race scene, running, counting down.
    HelloWorld& newRace() {
        director().replaceScene(HelloWorld::scene());
        stepFrame();
        HelloWorld* layer = race();
        EXPECT_NE(layer, nullptr);
        return *layer;
    }

    /// A race that has started, with every timer and delayed call of the layer cancelled.
    HelloWorld& quietRace() {
        HelloWorld& layer = newRace();
        layer.startf();
        layer.unscheduleAllSelectors();
        layer.cancelDelayedCalls();
        return layer;
    }

    /// Makes the race's random numbers come from the list, in order.
    void scriptRandom(HelloWorld& layer, std::vector<std::uint32_t> values) {
        auto queue = std::make_shared<std::deque<std::uint32_t>>(values.begin(), values.end());
        layer.randomSource = [queue]() -> std::uint32_t {
            if (queue->empty()) {
                ADD_FAILURE() << "the race drew more random numbers than the test scripted";
                return 0;
            }
            const std::uint32_t v = queue->front();
            queue->pop_front();
            return v;
        };
        randomLeft_ = queue;
    }
    std::size_t randomNumbersLeft() const { return randomLeft_ ? randomLeft_->size() : 0; }

    /// A touch that ends at the engine point (x, y) (origin bottom left).
    void touchAt(HelloWorld& layer, float x, float y) {
        views::UITouch touch;
        touch.phase = views::UITouch::Phase::Ended;
        touch.locationInWindow = {x, kH - y};
        touch.view = director().openGLView();
        layer.touchesEnded({touch});
    }

    void stepFrame(double dt = kFrame) {
        director().frameWillBegin();
        director().frameUpdate(dt);
    }
    void stepFrames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) stepFrame(dt);
    }
    void stepSeconds(double seconds) { stepFrames(static_cast<int>(seconds * 60 + 0.5)); }

    /// The texts of the layer's labels, in drawing order.
    static std::vector<std::string> labelTexts(const engine::Node& layer) {
        std::vector<std::string> texts;
        for (const auto& child : layer.children()) {
            if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
                texts.push_back(label->string());
        }
        return texts;
    }
    static std::size_t countKind(const engine::Node& layer, engine::Node::Kind kind) {
        std::size_t n = 0;
        for (const auto& child : layer.children()) n += child->kind() == kind ? 1 : 0;
        return n;
    }
    static bool hasChild(const engine::Node& layer, const engine::Node* node) {
        return node && node->parent() == &layer;
    }

private:
    vantrelAppDelegate* store_ = nullptr;

    struct EffectLog final : engine::EffectListener {
        std::vector<std::string> names;
        void effectPlayed(const std::string& file) override { names.push_back(file); }
    };
    std::shared_ptr<EffectLog> effects_ = std::make_shared<EffectLog>();
    std::shared_ptr<std::deque<std::uint32_t>> randomLeft_;
};

}  // namespace vantrel::test
