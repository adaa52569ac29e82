#pragma once
// A real application without a process around it: the headless display (the software
// renderer on the offscreen 320 x 480 surface), the virtual clock, a temporary Documents
// folder and the source tree's Resources, fed input as the event pump feeds it. Fixtures
// built on it add what runs inside: a key window for views, or the game's delegate and its
// launch.
//
//   class MyTest : public vantrel::test::ApplicationFixture {
//   protected:
//       MyTest() : ApplicationFixture("mine") {}
//   };
//
// The application goes in TearDown, before the temporary folder is removed; a fixture that
// keeps views or a window of its own drops them first.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/display.h"
#include "support/view_input.h"
#include "views/ui_application.h"

#ifndef VANTREL_TEST_RESOURCES
#define VANTREL_TEST_RESOURCES "Resources"
#endif

namespace vantrel::test {

class ApplicationFixture : public ::testing::Test {
protected:
    /// tag names the temporary folder (vantrel-<tag>-<random>); seed is the launch's seed.
    explicit ApplicationFixture(std::string tag, std::uint32_t seed = 1)
        : tag_(std::move(tag)), seed_(seed) {}

    void SetUp() override {
        temp_ = std::filesystem::temp_directory_path() /
                ("vantrel-" + tag_ + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(documents());
        platform::DisplayOptions display;
        display.headless = true;
        display.vsync = false;
        std::string error;
        auto opened = platform::Display::open(display, &error);
        ASSERT_TRUE(opened) << error;
        platform::LaunchOptions options;
        options.headless = options.fixedStep = true;
        options.seed = seed_;
        app_ = std::make_unique<views::UIApplication>(options, std::move(opened), makeClock(),
                                                      VANTREL_TEST_RESOURCES, documents());
    }

    /// The application's clock: the virtual one, unless a fixture gives another.
    virtual std::unique_ptr<platform::Clock> makeClock() {
        auto clock = std::make_unique<platform::VirtualClock>();
        clock_ = clock.get();
        return clock;
    }

    void TearDown() override {
        app_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(temp_, ignored);
    }

    /// The application's Documents folder, inside the temporary folder.
    std::filesystem::path documents() const { return temp_ / "Documents"; }

    // Input, in window points (see support/view_input.h).
    void touch(platform::InputEvent::Type type, float x, float y, long long id = 1) {
        input::touch(*app_, type, x, y, id);
    }
    void down(float x, float y) { touch(platform::InputEvent::Type::TouchBegan, x, y); }
    void move(float x, float y) { touch(platform::InputEvent::Type::TouchMoved, x, y); }
    void up(float x, float y) { touch(platform::InputEvent::Type::TouchEnded, x, y); }
    void tap(float x, float y) { input::tap(*app_, x, y); }
    void key(platform::Key k) { input::key(*app_, k); }
    void type(std::string text) { input::type(*app_, std::move(text)); }
    void wheel(float x, float y, float lines) { input::wheel(*app_, x, y, lines); }
    void hover(float x, float y) { input::hover(*app_, x, y); }

    std::filesystem::path temp_;
    platform::VirtualClock* clock_ = nullptr;
    std::unique_ptr<views::UIApplication> app_;

private:
    std::string tag_;
    std::uint32_t seed_;
};

}  // namespace vantrel::test
