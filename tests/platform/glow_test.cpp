// Glows summed by hand into the software display give the light that additive copies of a disc
// give, at the window's pixel scale too, and keep inside the clip; on a surface of either byte
// order a white-hot core stays white, the faintest light that still shows does, and the byte
// that is not a colour is left alone; the SSE2 kernels give the reference kernels' bytes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headless_display.h"
#include "platform/glow.h"
#include "platform/glow_kernels.h"
#include "platform/sdl_handles.h"

namespace {

using platform::Glow;
using platform_test::headlessDisplay;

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
        auto display = headlessDisplay(scale);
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
    auto display = headlessDisplay(2);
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

TEST(Glows, OnEitherByteOrderACoreStaysWhiteAndTheFaintestLightShows) {
    struct Case {
        const char* name;
        std::vector<Glow> glows;
        std::array<int, 3> centre;  // what the colours of the middle gain, at most elsewhere
    };
    std::vector<Glow> core;  // a pile of big lights, far past full brightness in the middle
    for (int i = 0; i < 30; ++i)
        core.push_back({{150.0f + float(i % 5) * 4, 230.0f + float(i / 5) * 4}, 300, {}});
    const Case cases[] = {
        {"white-hot core", core, {255, 255, 255}},
        // A light of at most 0.4 of a level adds nothing; 0.6 rounds to one level.
        {"too faint to show", {{{160, 240}, 200, {1, 1, 1, 102}}}, {0, 0, 0}},
        {"faintest that shows", {{{160, 240}, 200, {1, 0, 0, 153}}}, {1, 0, 0}},
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA8888}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ", " + c.name);
            platform::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, format));
            ASSERT_TRUE(s);
            SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 77));
            platform::composeGlows(*s, c.glows, SDL_Rect{0, 0, 320, 480});
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 320; ++x) {
                    Uint32 pixel;
                    std::memcpy(&pixel, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
                    Uint8 rgba[4];
                    SDL_GetRGBA(pixel, s->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
                    ASSERT_EQ(rgba[3], 77) << x << ", " << y;  // not a colour: left alone
                    // White all over the core (no lane wrapped round to dark), and nowhere
                    // more than the middle gets.
                    const bool middle = c.centre[0] == 255
                                            ? std::abs(x - 160) < 60 && std::abs(y - 240) < 60
                                            : x == 160 && y == 240;
                    for (int k = 0; k < 3; ++k) {
                        if (middle)
                            ASSERT_EQ(rgba[k], c.centre[k]) << x << ", " << y << " colour " << k;
                        else
                            ASSERT_LE(rgba[k], c.centre[k]) << x << ", " << y << " colour " << k;
                    }
                }
            }
        }
    }
}

/// xorshift32: the same bursts every run.
float unit(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s >> 8) / float(1u << 24);
}

TEST(Glows, TheSse2KernelsGiveTheReferenceKernelsBytes) {
    const platform::GlowKernels* fast = platform::sse2GlowKernels();
#if defined(__SSE2__) && !defined(VANTREL_PORTABLE_GLOW)
    ASSERT_NE(fast, nullptr) << "a build for SSE2 has its kernels";
#else
    ASSERT_EQ(fast, nullptr) << "the portable path has the reference kernels only";
    GTEST_SKIP() << "no SSE2 kernels in this build";
#endif
    // The biggest light sets the grid's step (a twelfth of it, 1 to 8 pixels): every step, so
    // cells of whole blocks of four pixels and cells that are not; lights too small to sample,
    // lights on the coarse grid, lights past the edges and a surface of odd size whose right
    // edge cuts the cells.
    struct Case {
        const char* name;
        int width, height;
        float biggest;
        int lights;
        SDL_Rect clip;
    };
    std::vector<Case> cases;
    for (int step = 1; step <= 8; ++step)
        cases.push_back({"each step", 320, 480, 12.0f * float(step) + 5, 40, {0, 0, 320, 480}});
    cases.push_back({"huge lights on the coarse grid", 320, 480, 400, 30, {0, 0, 320, 480}});
    cases.push_back({"odd size, step 8", 333, 211, 100, 25, {0, 0, 333, 211}});
    cases.push_back({"odd size, step 5", 317, 203, 66, 60, {0, 0, 317, 203}});
    cases.push_back({"clipped", 320, 480, 200, 50, {37, 101, 203, 177}});
    std::uint32_t seed = 12345;
    for (const Case& c : cases) {
        std::vector<Glow> glows;
        for (int i = 0; i < c.lights; ++i) {
            // Mostly smaller lights, a few as big as the biggest (the first always is).
            const float size = i == 0 ? c.biggest : c.biggest * unit(seed) * unit(seed);
            glows.push_back(
                {{unit(seed) * float(c.width + 60) - 30, unit(seed) * float(c.height + 60) - 30},
                 size,
                 {std::uint8_t(unit(seed) * 255), std::uint8_t(unit(seed) * 255),
                  std::uint8_t(unit(seed) * 255), std::uint8_t(unit(seed) * 255)}});
        }
        for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(int(c.biggest)) + ", " +
                         SDL_GetPixelFormatName(format));
            platform::SurfacePtr a(
                SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, format));
            platform::SurfacePtr b(
                SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, format));
            ASSERT_TRUE(a && b);
            // A background of any bytes, so that the adds saturate here and there.
            const std::size_t bytes = std::size_t(a->pitch) * std::size_t(c.height);
            std::vector<Uint8> background(bytes);
            for (Uint8& v : background) v = Uint8(unit(seed) * 256);
            std::memcpy(a->pixels, background.data(), bytes);
            std::memcpy(b->pixels, background.data(), bytes);
            platform::composeGlowsWith(platform::referenceGlowKernels(), *a, glows, c.clip);
            platform::composeGlowsWith(*fast, *b, glows, c.clip);
            const auto* reference = static_cast<const Uint8*>(a->pixels);
            const auto* sse2 = static_cast<const Uint8*>(b->pixels);
            EXPECT_NE(std::memcmp(reference, background.data(), bytes), 0) << "nothing was lit";
            const auto differs = std::mismatch(reference, reference + bytes, sse2);
            EXPECT_EQ(differs.first, reference + bytes)
                << "first different byte at row " << (differs.first - reference) / a->pitch
                << ", byte " << (differs.first - reference) % a->pitch;
        }
    }
}

}  // namespace
