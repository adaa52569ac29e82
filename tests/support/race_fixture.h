#pragma once
// The race layer in a real application without a process around it: the headless display,
// the virtual clock, a temporary Documents folder, the source tree's Resources, and the
// application delegate's own launch (window, director, store defaults, main menu).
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
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "HelloWorldScene.h"
#include "engine/director.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

#ifndef VANTREL_TEST_RESOURCES
#define VANTREL_TEST_RESOURCES "Resources"
#endif

namespace vantrel::test {

class RaceFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr float kW = 320;
    static constexpr float kH = 480;

    void SetUp() override {
        temp_ = std::filesystem::temp_directory_path() /
                ("vantrel-race-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(temp_ / "Documents");
        platform::DisplayOptions display;
        display.headless = true;
        display.vsync = false;
        std::string error;
        auto opened = platform::Display::open(display, &error);
        ASSERT_TRUE(opened) << error;
        platform::LaunchOptions options;
        options.headless = options.fixedStep = true;
        options.seed = 7;
        app_ = std::make_unique<views::UIApplication>(options, std::move(opened),
                                                      std::make_unique<platform::VirtualClock>(),
                                                      VANTREL_TEST_RESOURCES, temp_ / "Documents");
        auto delegate = std::make_unique<vantrelAppDelegate>(temp_ / "Documents");
        store_ = delegate.get();
        app_->setDelegate(std::move(delegate));
        store_->applicationDidFinishLaunching(*app_);
        stepFrame();
    }

    void TearDown() override {
        app_.reset();  // the delegate purges the director, then the window goes
        std::error_code ignored;
        std::filesystem::remove_all(temp_, ignored);
    }

    engine::Director& director() { return engine::Director::sharedDirector(); }
    vantrelAppDelegate& store() { return *store_; }
    views::UIApplication& app() { return *app_; }
    std::filesystem::path documents() const { return temp_ / "Documents"; }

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
        layer.ccTouchesEnded({touch});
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
    std::filesystem::path temp_;
    std::unique_ptr<views::UIApplication> app_;
    vantrelAppDelegate* store_ = nullptr;
    std::shared_ptr<std::deque<std::uint32_t>> randomLeft_;
};

}  // namespace vantrel::test
