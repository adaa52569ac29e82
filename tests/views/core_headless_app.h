#pragma once
// A real application without a process around it (support/application_fixture.h) with a key
// window to put views in, and the window drawn and read back.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/application_fixture.h"
#include "views/ui_application.h"
#include "views/ui_view.h"
#include "views/ui_window.h"

namespace views_test {

class HeadlessApp : public vantrel::test::ApplicationFixture {
protected:
    HeadlessApp() : ApplicationFixture("views") {}

    void SetUp() override {
        ApplicationFixture::SetUp();
        if (HasFatalFailure())
            return;
        window_ = std::make_shared<views::UIWindow>(views::UIApplication::mainScreenBounds());
        window_->makeKeyAndVisible();
        app_->setKeyWindow(window_);
    }

    void TearDown() override {
        window_.reset();
        ApplicationFixture::TearDown();
    }

    /// Clears the surface, draws the window, and reads the 320 x 480 pixels back (RGBA).
    std::vector<std::uint32_t> drawAndRead() {
        app_->display().beginFrame();
        window_->draw(app_->renderer(), {0, 0});
        app_->renderer().flush();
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

/// The screens' pattern: a TouchRecorder filling the window beneath everything, as the
/// engine's view lies beneath every screen's views.
class ScreenFixture : public HeadlessApp {
protected:
    void SetUp() override {
        HeadlessApp::SetUp();
        if (HasFatalFailure())
            return;
        bottom_ = std::make_shared<TouchRecorder>(views::UIApplication::mainScreenBounds());
        window_->addSubview(bottom_);
    }

    /// A new full-screen plain view over the recorder, as a screen's root view.
    std::shared_ptr<views::UIView> addRootView() {
        auto root = views::UIView::create({{0, 0}, {320, 480}});
        bottom_->addSubview(root);
        return root;
    }

    std::shared_ptr<TouchRecorder> bottom_;
};

}  // namespace views_test
