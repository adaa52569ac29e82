#pragma once
// The launched game in the test's own process, for what a state dump cannot reach: a real
// application (headless display, virtual clock, a temporary Documents folder, the source
// tree's Resources) whose delegate has run its launch, so the director runs the main menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/director.h"
#include "engine/scene.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

namespace screens_test {

class LaunchedGame : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::filesystem::temp_directory_path() /
                ("vantrel-screens-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(temp_ / "Documents");
        platform::DisplayOptions display;
        display.headless = true;
        display.vsync = false;
        std::string error;
        auto opened = platform::Display::open(display, &error);
        ASSERT_TRUE(opened) << error;
        platform::LaunchOptions options;
        options.headless = options.fixedStep = true;
        options.seed = 1;
        application_ = std::make_unique<views::UIApplication>(
            options, std::move(opened), std::make_unique<platform::VirtualClock>(),
            VANTREL_TEST_RESOURCES, temp_ / "Documents");
        application_->setDelegate(std::make_unique<vantrelAppDelegate>());
        application_->delegate()->applicationDidFinishLaunching(*application_);
        ASSERT_NE(app(), nullptr);
    }

    void TearDown() override {
        application_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(temp_, ignored);
    }

    vantrelAppDelegate* app() { return vantrelAppDelegate::shared(); }
    engine::Director& director() { return engine::Director::sharedDirector(); }

    /// Replaces the running scene and lets the change take effect, as the next frame does.
    void show(std::shared_ptr<engine::Scene> scene) {
        director().replaceScene(std::move(scene));
        nextFrame();
    }
    void nextFrame() {
        director().frameWillBegin();
        director().frameUpdate(1.0 / 60);
    }

    void tap(float x, float y) {
        platform::InputEvent e;
        e.point = {x, y};
        e.touchId = 1;
        e.type = platform::InputEvent::Type::TouchBegan;
        application_->dispatch(e);
        e.type = platform::InputEvent::Type::TouchEnded;
        application_->dispatch(e);
    }

    std::filesystem::path temp_;
    std::unique_ptr<views::UIApplication> application_;
};

}  // namespace screens_test
