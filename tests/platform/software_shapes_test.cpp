// Filled shapes drawn again are drawn by hand exactly as SDL's software renderer draws them:
// every blend of every channel value under every alpha, and a dialogue's shapes (dimmed
// screen, shadow, opaque rounded panel, hairlines) over a noisy picture, at two pixel scales
// and under a clip.

#include "platform/software_shapes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "headless_display.h"
#include "platform/sdl_handles.h"

namespace {

using platform::Color4B;
using platform::ShapeKind;

/// Every value in each channel across, every alpha down (red, green and blue run apart).
void fillRamp(SDL_Surface& s) {
    // The surface must be at least 256 by 256 with four bytes to a pixel, since each pixel is
    // stored as one 32-bit word.
    for (int y = 0; y < 256; ++y) {
        // Rows are found by the pitch and not by the width, because SDL may pad a row.
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < 256; ++x) {
            const auto v = static_cast<Uint8>(x);
            // At x = 40, y = 10 the pixel is red 40, green 215, blue 24 (280 wrapped at 256) and
            // alpha 10. Since 7 is odd, blue too takes each of its 256 values once in a row.
            row[x] = SDL_MapRGBA(s.format, v, static_cast<Uint8>(255 - x),
                                 static_cast<Uint8>(x * 7), static_cast<Uint8>(y));
        }
    }
}

// Copies whole rows, padding included, so the result still holds after the surface is filled
// again.
std::vector<std::uint8_t> pixelsOf(const SDL_Surface& s) {
    const auto* p = static_cast<const std::uint8_t*>(s.pixels);
    return {p, p + s.h * s.pitch};
}

TEST(SoftwareShapes, EveryBlendOfEveryValueIsSdls) {
    // The two formats keep the channels in different places in the word, so a blend that assumed
    // one layout would fail on the other.
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888}) {
        platform::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format));
        // The renderer draws straight into the surface's pixels, so the surface is declared first
        // and outlives it.
        platform::RendererPtr sdl(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_TRUE(sdl);
        // SDL's drawing colour replaces pixels by default; without this the alpha would not blend
        // at all.
        SDL_SetRenderDrawBlendMode(sdl.get(), SDL_BLENDMODE_BLEND);
        const platform::Rect whole = platform::makeRect(0, 0, 256, 256);
        auto issuer = [&](ShapeKind kind) {
            // The kind is captured by value because the returned function outlives issuer's
            // parameter.
            return [&sdl, kind](Color4B c) {
                if (kind == ShapeKind::Rectangle) {
                    SDL_SetRenderDrawColor(sdl.get(), c.r, c.g, c.b, c.a);
                    SDL_RenderFillRect(sdl.get(), nullptr);
                    return;
                }
                // One triangle over it all (SDL fills two that make a rectangle as one).
                const SDL_Color colour{c.r, c.g, c.b, c.a};
                // The long edge runs where x + y = 592, and the surface's far corner adds up to
                // only 512, so the triangle covers every pixel.
                const SDL_Vertex v[3] = {{{-8, -8}, colour, {0, 0}},
                                         {{600, -8}, colour, {0, 0}},
                                         {{-8, 600}, colour, {0, 0}}};
                SDL_RenderGeometry(sdl.get(), nullptr, v, 3, nullptr, 0);
            };
        };
        int compared = 0;
        for (ShapeKind kind : {ShapeKind::Rectangle, ShapeKind::Triangles}) {
            // Rectangles go through all 256 alphas; triangles take 0, 17, 34 and so on to 255,
            // which is 16 alphas with both ends among them.
            const int step = kind == ShapeKind::Rectangle ? 1 : 17;
            for (int a = 0; a < 256; a += step) {
                for (Color4B c :
                     {Color4B{0, 0, 0, 0}, Color4B{246, 246, 248, 0}, Color4B{13, 200, 255, 0}}) {
                    c.a = static_cast<std::uint8_t>(a);
                    // A new object each time, so the first fill below is a shape not seen before
                    // and the second is its repeat.
                    platform::SoftwareShapes shapes;
                    const auto issue = issuer(kind);
                    fillRamp(*surface);
                    issue(c);
                    // SDL queues its drawing; the pixels are in the surface only once the queue is
                    // flushed.
                    SDL_RenderFlush(sdl.get());
                    const auto bySdl = pixelsOf(*surface);
                    shapes.fill(sdl.get(), *surface, kind, whole, 0, c, issue);  // SDL's
                    // The ramp is laid again because blending changed it: both ways must start
                    // from the same pixels.
                    fillRamp(*surface);
                    shapes.fill(sdl.get(), *surface, kind, whole, 0, c, issue);  // by hand
                    // Without this count the comparison could pass with SDL having drawn both
                    // pictures.
                    ASSERT_EQ(shapes.filledByHand(), 1u);
                    ASSERT_EQ(pixelsOf(*surface), bySdl)
                        << "format " << format << " kind " << int(kind) << " alpha " << a;
                    ++compared;
                }
            }
        }
        // Each format makes (256 + 16) x 3 = 816 comparisons; rectangles alone would make 768, so
        // triangles must have run too.
        EXPECT_GT(compared, 768);
    }
}

/// A dialogue over a noisy picture, as the window draws it.
platform::FramePixels dialogue(platform::Display& display, bool clipped) {
    platform::Renderer& r = display.renderer();
    display.beginFrame();
    // A fixed seed gives the same noise at each call, so two frames can differ only in how the
    // shapes were drawn.
    std::mt19937 random(7);
    std::vector<std::uint32_t> noise(64 * 96);
    for (auto& p : noise) p = random();
    auto picture = r.createTexture(noise.data(), 64, 96, {64, 96});
    r.drawTexture(*picture, platform::makeRect(0, 0, 64, 96), platform::makeRect(0, 0, 320, 480));
    // The clip cuts the panel at its left, right and bottom. Its edge at 30.5 falls within a pixel
    // at scale 1 and on pixel 61 at scale 2.
    if (clipped)
        r.pushClip(platform::makeRect(30.5f, 150, 200, 120));
    const platform::Rect panel = platform::makeRect(25, 176.5f, 270, 126);
    r.fillRect(platform::makeRect(0, 0, 320, 480), {0, 0, 0, 110});
    r.fillRoundedRect({{panel.minX(), panel.minY() + 1}, panel.size}, 12, {0, 0, 0, 40});
    r.fillRoundedRect(panel, 12, {246, 246, 248, 255});
    // Half a unit is one whole pixel at scale 2 but half a pixel at scale 1, where the rounding
    // has to match SDL's.
    r.fillRect(platform::makeRect(25, 258.5f, 270, 0.5f), {0, 0, 0, 45});
    r.fillRect(platform::makeRect(159.75f, 259, 0.5f, 43.5f), {0, 0, 0, 45});
    r.fillRect(platform::makeRect(160, 259, 135, 43.5f), {0, 0, 0, 28});
    if (clipped)
        r.popClip();
    return display.framePixels();
}

TEST(SoftwareShapes, ADialogueDrawnAgainIsPixelForPixelSdls) {
    for (int scale : {1, 2}) {
        for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " clipped " << clipped);
            auto display = platform_test::headlessDisplay(scale);
            ASSERT_TRUE(display);
            platform::Renderer& r = display->renderer();
            SDL_Surface* target = r.softwareTarget();
            ASSERT_NE(target, nullptr);
            r.setSoftwareTarget(nullptr);  // SDL draws everything
            const platform::FramePixels bySdl = dialogue(*display, clipped);
            r.setSoftwareTarget(target);
            dialogue(*display, clipped);  // first seen: SDL draws them
            const platform::FramePixels again = dialogue(*display, clipped);
            // The dialogue fills six shapes, four plain and two rounded, and each must have been
            // drawn by hand at least once.
            EXPECT_GE(r.shapesFilledByHand(), 6u);
            ASSERT_EQ(again.width, bySdl.width);
            EXPECT_TRUE(again.rgba == bySdl.rgba);
        }
    }
}

}  // namespace
