#pragma once
// A headless engine for tests: the real software renderer on the offscreen 320 x 480 surface,
// the real fonts, the source tree's Resources/, and a director stepped by virtual time.
//
//   class MyTest : public vantrel::test::EngineFixture {};
//   TEST_F(MyTest, Slides) { auto layer = runLayer(); ...; stepFrames(60); }
//
// Each test gets a fresh director; it is purged (every scene, timer and action with it)
// before the display closes.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "platform/display.h"
#include "platform/fonts.h"

#ifndef VANTREL_TEST_RESOURCES
#define VANTREL_TEST_RESOURCES "Resources"
#endif

namespace vantrel::test {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        std::string error;
        platform::DisplayOptions options;
        options.headless = true;
        options.vsync = false;
        display_ = platform::Display::open(options, &error);
        ASSERT_TRUE(display_) << error;
        fonts_ = std::make_unique<platform::FontLibrary>();
        engine::Director::setServices({&display_->renderer(), fonts_.get(), resourcesFolder()});
    }

    void TearDown() override {
        engine::Director::purgeSharedDirector();
        fonts_.reset();
        display_.reset();
    }

    /// Where the tests' images, atlases and sounds are (override to use a temporary folder).
    virtual std::string resourcesFolder() const { return VANTREL_TEST_RESOURCES; }

    engine::Director& director() { return engine::Director::sharedDirector(); }
    platform::Display& display() { return *display_; }
    platform::Renderer& renderer() { return display_->renderer(); }
    platform::FontLibrary& fonts() { return *fonts_; }

    /// Runs a new scene holding one layer (or the given one) and returns the layer. With a
    /// scene already running this is a replaceScene: it takes effect at the next stepFrame.
    template <class L = engine::Layer>
    std::shared_ptr<L> runLayer(std::shared_ptr<L> layer = nullptr) {
        if (!layer)
            layer = std::make_shared<L>();
        auto scene = engine::Scene::create();
        scene->addChild(layer);
        director().runWithScene(scene);
        return layer;
    }

    /// One frame as the application runs it: begin (pending scene change), update by dt,
    /// then, when draw is set, clear and draw the running scene into the surface.
    void stepFrame(double dt = kFrame, bool draw = false) {
        director().frameWillBegin();
        director().frameUpdate(dt);
        if (draw)
            drawFrame();
    }

    void stepFrames(int n, double dt = kFrame, bool draw = false) {
        for (int i = 0; i < n; ++i) stepFrame(dt, draw);
    }

    /// Clears to black and draws the running scene, as the engine's view would.
    void drawFrame() {
        display_->beginFrame();
        if (engine::Scene* scene = director().runningScene())
            scene->visit(renderer(), {0, 0});
    }

    /// The colour at a point of the surface, in view coordinates (y down, pixels).
    SDL_Color pixelAt(int x, int y) {
        SDL_Color c{0, 0, 0, 0};
        SDL_Rect r{x, y, 1, 1};
        std::uint32_t value = 0;
        renderer().flush();  // what is still held in the batch
        if (SDL_RenderReadPixels(renderer().sdl(), &r, SDL_PIXELFORMAT_RGBA32, &value, 4) != 0)
            return c;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }

private:
    std::unique_ptr<platform::Display> display_;
    std::unique_ptr<platform::FontLibrary> fonts_;
};

}  // namespace vantrel::test
