#pragma once
// A real application without a process around it: the headless display (software renderer
// on a 320 x 480 surface), the virtual clock, a temporary Documents folder and the source
// tree's Resources, with a key window to put views in.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "views/ui_application.h"
#include "views/ui_view.h"
#include "views/ui_window.h"

namespace views_test {

class HeadlessApp : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::filesystem::temp_directory_path() /
                ("vantrel-views-" + std::to_string(std::random_device{}()));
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
        auto clock = std::make_unique<platform::VirtualClock>();
        clock_ = clock.get();
        app_ = std::make_unique<views::UIApplication>(options, std::move(opened), std::move(clock),
                                                      VANTREL_TEST_RESOURCES, temp_ / "Documents");
        window_ = std::make_shared<views::UIWindow>(views::UIApplication::mainScreenBounds());
        window_->makeKeyAndVisible();
        app_->setKeyWindow(window_);
    }

    void TearDown() override {
        window_.reset();
        app_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(temp_, ignored);
    }

    void touch(platform::InputEvent::Type type, float x, float y, long long id = 1) {
        platform::InputEvent e;
        e.type = type;
        e.point = {x, y};
        e.touchId = id;
        app_->dispatch(e);
    }
    void down(float x, float y) { touch(platform::InputEvent::Type::TouchBegan, x, y); }
    void move(float x, float y) { touch(platform::InputEvent::Type::TouchMoved, x, y); }
    void up(float x, float y) { touch(platform::InputEvent::Type::TouchEnded, x, y); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    void key(platform::Key k) {
        platform::InputEvent e;
        e.type = platform::InputEvent::Type::KeyDown;
        e.key = k;
        app_->dispatch(e);
    }

    /// Clears the surface, draws the window, and reads the 320 x 480 pixels back (RGBA).
    std::vector<std::uint32_t> drawAndRead() {
        app_->display().beginFrame();
        window_->draw(app_->renderer(), {0, 0});
        std::vector<std::uint32_t> pixels(320 * 480);
        EXPECT_EQ(SDL_RenderReadPixels(app_->renderer().sdl(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                       pixels.data(), 320 * 4),
                  0)
            << SDL_GetError();
        return pixels;
    }

public:
    static platform::Color4B at(const std::vector<std::uint32_t>& pixels, int x, int y) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&pixels[std::size_t(y * 320 + x)]);
        return {p[0], p[1], p[2], p[3]};
    }
    static bool isBlack(platform::Color4B c) { return c.r < 8 && c.g < 8 && c.b < 8; }

protected:
    std::filesystem::path temp_;
    platform::VirtualClock* clock_ = nullptr;
    std::unique_ptr<views::UIApplication> app_;
    std::shared_ptr<views::UIWindow> window_;
};

/// A full-screen view beneath everything that takes every touch, as the engine's view does,
/// and records what reached it.
class TouchRecorder : public views::UIView {
public:
    using UIView::UIView;
    bool takesTouches() const override { return true; }
    bool touchesBegan(const std::vector<views::UITouch>& t) override { return record('B', t); }
    bool touchesMoved(const std::vector<views::UITouch>& t) override { return record('M', t); }
    bool touchesEnded(const std::vector<views::UITouch>& t) override { return record('E', t); }
    bool touchesCancelled(const std::vector<views::UITouch>& t) override { return record('C', t); }
    bool unhandledKey(platform::Key k) override {
        keys.push_back(k);
        return true;
    }

    std::string phases;
    std::vector<platform::Point> points;
    std::vector<platform::Key> keys;

private:
    bool record(char phase, const std::vector<views::UITouch>& t) {
        phases += phase;
        if (!t.empty())
            points.push_back(t.front().locationInWindow);
        return true;
    }
};

}  // namespace views_test
