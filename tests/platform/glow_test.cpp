// Glows summed by hand into the software display give the light that additive copies of a disc
// give, at the window's pixel scale too, and keep inside the clip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"

namespace {

using platform::Glow;

std::unique_ptr<platform::Display> headless(int scale) {
    platform::DisplayOptions o;
    o.headless = true;
    o.headlessScale = scale;
    std::string error;
    auto display = platform::Display::open(o, &error);
    EXPECT_TRUE(display) << error;
    return display;
}

/// A burst in points: a bright core, a few warm lights around it, one past the left edge.
std::vector<Glow> burst() {
    std::vector<Glow> glows;
    for (int i = 0; i < 12; ++i) {
        const float t = float(i) / 12;
        glows.push_back({{60 + 90 * t, 200 + 40 * t},
                         20 + 120 * t,
                         {255, std::uint8_t(220 - 180 * t), std::uint8_t(120 - 110 * t), 90}});
    }
    glows.push_back({{10, 380}, 90, {255, 160, 40, 200}});
    return glows;
}

platform::FramePixels draw(platform::Display& display, bool byHand, bool clipped) {
    platform::Renderer& renderer = display.renderer();
    SDL_Surface* target = renderer.softwareTarget();
    EXPECT_NE(target, nullptr);
    renderer.setSoftwareTarget(byHand ? target : nullptr);
    display.beginFrame();
    if (clipped)
        renderer.pushClip(platform::makeRect(0, 210, 320, 50));
    renderer.drawGlows(burst());
    if (clipped)
        renderer.popClip();
    renderer.setSoftwareTarget(target);
    return display.framePixels();
}

TEST(Glows, SummedByHandTheyGiveTheLightOfAdditiveCopiesAtEveryScale) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        auto display = headless(scale);
        ASSERT_TRUE(display);
        const platform::FramePixels copies = draw(*display, false, false);
        const platform::FramePixels byHand = draw(*display, true, false);
        ASSERT_EQ(copies.width, 320 * scale);
        ASSERT_EQ(byHand.rgba.size(), copies.rgba.size());
        double lightCopies = 0, lightByHand = 0;
        int far = 0;
        for (std::size_t i = 0; i < copies.rgba.size(); ++i) {
            if (i % 4 == 3)
                continue;  // alpha
            lightCopies += copies.rgba[i];
            lightByHand += byHand.rgba[i];
            if (std::abs(int(copies.rgba[i]) - int(byHand.rgba[i])) > 40)
                ++far;
        }
        EXPECT_GT(lightCopies, 1e4 * scale * scale);
        EXPECT_NEAR(lightByHand / lightCopies, 1.0, 0.1);
        EXPECT_LT(far, int(copies.rgba.size()) / 300);
    }
}

TEST(Glows, TheyStayInsideTheClip) {
    auto display = headless(2);
    ASSERT_TRUE(display);
    // Without the clip the light reaches past both of its edges.
    const platform::FramePixels open = draw(*display, true, false);
    auto litIn = [](const platform::FramePixels& f, int y) {
        int n = 0;
        for (int x = 0; x < f.width; ++x)
            n += f.rgba[(std::size_t(y) * std::size_t(f.width) + std::size_t(x)) * 4] > 0;
        return n;
    };
    ASSERT_GT(litIn(open, 2 * 210 - 1), 0);
    ASSERT_GT(litIn(open, 2 * 260), 0);
    const platform::FramePixels f = draw(*display, true, true);
    auto lit = [&](int y) { return litIn(f, y); };
    EXPECT_EQ(lit(2 * 210 - 1), 0);  // the row above the clip (points 210..260, x2)
    EXPECT_GT(lit(2 * 210), 0);
    EXPECT_GT(lit(2 * 260 - 1), 0);
    EXPECT_EQ(lit(2 * 260), 0);
}

}  // namespace
