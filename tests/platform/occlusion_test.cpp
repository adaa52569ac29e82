// Draws that a later opaque picture hides entirely are left out of the batch, and the frame
// shows exactly what it showed with them; anything that lets the old pixels through (a clear
// pixel, less than full opacity, an edge between pixels, lights added on top) keeps them.

#include "platform/occlusion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless_display.h"

namespace {

using platform::DrawExtent;
using platform::PixelRect;
using platform_test::headlessDisplay;

TEST(Occlusion, OnlyALaterHidingDrawThatCoversAllOfAnotherHidesIt) {
    const PixelRect screen{0, 0, 320, 480};
    const PixelRect car{100, 100, 140, 175};
    const PixelRect half{0, 0, 320, 140};
    struct Case {
        const char* what;
        std::vector<DrawExtent> draws;
        std::vector<bool> hidden;
    };
    const std::vector<Case> cases = {
        {"a road over a car", {{car, false}, {screen, true}}, {true, false}},
        {"a car over a road", {{screen, true}, {car, false}}, {false, false}},
        {"a cover that lets pixels through", {{car, false}, {screen, false}}, {false, false}},
        {"a cover over part of it", {{car, false}, {half, true}}, {false, false}},
        {"the same rectangle again", {{screen, true}, {screen, true}}, {true, false}},
        {"hidden under one of two later covers",
         {{car, false}, {screen, true}, {half, true}},
         {true, false, false}},
        {"nothing to draw", {{PixelRect{5, 5, 5, 9}, false}, {screen, true}}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::hiddenDraws(c.draws), c.hidden);
    }
}

TEST(Occlusion, ManySmallCoversDoNotCrowdOutTheBigOne) {
    // Thousands of small opaque sprites over a full-screen layer: the layer still hides the
    // one picture drawn before it.
    std::vector<DrawExtent> draws = {{{10, 10, 20, 20}, false}, {{0, 0, 320, 480}, true}};
    for (int i = 0; i < 2000; ++i)
        draws.push_back({{i % 300, i % 460, i % 300 + 8, i % 460 + 8}, true});
    const std::vector<bool> hidden = platform::hiddenDraws(draws);
    EXPECT_TRUE(hidden[0]);
    EXPECT_FALSE(hidden[1]);
}

/// A picture of one colour, w x h pixels, with one pixel of the given alpha at the centre.
std::shared_ptr<platform::Texture> picture(platform::Renderer& r, int w, int h,
                                           std::uint8_t centreAlpha, std::uint8_t red) {
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t bytes[4] = {
            red, 90, 40,
            i == pixels.size() / 2 + std::size_t(w) / 2 ? centreAlpha : std::uint8_t{255}};
        std::memcpy(&pixels[i], bytes, 4);
    }
    return r.createTexture(pixels.data(), w, h, {float(w), float(h)});
}

TEST(Occlusion, TheRendererLeavesOutOnlyWhatCannotShow) {
    struct Case {
        const char* what;
        std::uint8_t coverCentreAlpha;
        std::uint8_t coverOpacity;
        float coverX;
        bool lightsUnder;
        bool hidden;
    };
    const std::vector<Case> cases = {
        {"an opaque cover", 255, 255, 20, false, true},
        {"lights under an opaque cover", 255, 255, 20, true, true},
        {"a cover with one clear pixel", 0, 255, 20, false, false},
        {"a cover drawn less than opaque", 255, 254, 20, false, false},
        {"a cover between pixels", 255, 255, 20.25f, false, false},
    };
    for (int scale : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at x" + std::to_string(scale));
            auto display = headlessDisplay(scale);
            ASSERT_TRUE(display);
            platform::Renderer& r = display->renderer();
            auto under = picture(r, 40, 30, 255, 10);
            auto cover = picture(r, 100, 80, c.coverCentreAlpha, 200);
            ASSERT_EQ(cover->opaque(), c.coverCentreAlpha == 255);
            // With and without what lies beneath: the same frame, and with it hidden, one
            // draw fewer.
            auto frame = [&](bool withUnder) {
                display->beginFrame();
                if (withUnder) {
                    r.drawTexture(*under, platform::makeRect(0, 0, 40, 30),
                                  platform::makeRect(c.coverX + 30, 50, 40, 30));
                    if (c.lightsUnder)
                        r.drawGlows({{{c.coverX + 50, 60}, 20, {255, 200, 100, 255}}});
                }
                r.drawTexture(*cover, platform::makeRect(0, 0, 100, 80),
                              platform::makeRect(c.coverX, 40, 100, 80),
                              {255, 255, 255, c.coverOpacity});
                return display->framePixels().rgba;
            };
            const std::size_t before = r.hiddenDrawCount();
            const auto with = frame(true);
            const std::size_t hidden = r.hiddenDrawCount() - before;
            const auto without = frame(false);
            EXPECT_EQ(hidden, c.hidden ? (c.lightsUnder ? 2u : 1u) : 0u);
            if (c.coverCentreAlpha == 255 && c.coverOpacity == 255) {
                EXPECT_EQ(with, without);
            }
        }
    }
}

TEST(Occlusion, LightsBetweenTwoPicturesStayBetweenThem) {
    auto display = headlessDisplay(1);
    ASSERT_TRUE(display);
    platform::Renderer& r = display->renderer();
    auto road = picture(r, 100, 100, 255, 10);
    auto panel = picture(r, 50, 100, 255, 250);
    display->beginFrame();
    r.drawTexture(*road, platform::makeRect(0, 0, 100, 100), platform::makeRect(0, 0, 100, 100));
    r.drawGlows({{{50, 50}, 80, {255, 255, 255, 255}}});
    r.drawTexture(*panel, platform::makeRect(0, 0, 50, 100), platform::makeRect(50, 0, 50, 100));
    const platform::FramePixels f = display->framePixels();
    auto red = [&](int x, int y) {
        return f.rgba[(std::size_t(y) * std::size_t(f.width) + x) * 4];
    };
    EXPECT_GT(red(45, 50), 100);  // the road, lit
    EXPECT_EQ(red(55, 50), 250);  // the panel over the light, untouched by it
}

}  // namespace
