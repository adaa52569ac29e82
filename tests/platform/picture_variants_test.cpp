// A picture loaded from "name.png" draws from "name@2x.png" or "name@4x.png" when the output
// has that many pixels a point, with the caller's source rectangle still in the 1x picture's
// pixels; a variant of the wrong size or a missing one falls back. The headless display can
// draw at a window's real size, and a window shows the launch picture from the moment it opens.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "temp_folder.h"

namespace {

using platform::Color4B;
using platform::Display;
using platform::makeRect;
using platform_test::TempFolder;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

/// Writes a w x h PNG of one colour.
void writePng(const std::filesystem::path& path, int w, int h, Color4B c) {
    platform::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(s);
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0);
}

Color4B pixel(const platform::FramePixels& f, int x, int y) {
    const std::size_t i = (std::size_t(y) * std::size_t(f.width) + std::size_t(x)) * 4;
    return {f.rgba[i], f.rgba[i + 1], f.rgba[i + 2], f.rgba[i + 3]};
}

std::unique_ptr<Display> headless(int scale) {
    platform::DisplayOptions o;
    o.headless = true;
    o.headlessScale = scale;
    std::string error;
    auto display = Display::open(o, &error);
    EXPECT_TRUE(display) << error;
    return display;
}

struct VariantCase {
    const char* why;
    int scale;
    int size2x;  // side of pic@2x.png (0: none); the 1x picture is 4 x 4
    int size4x;  // side of pic@4x.png (0: none)
    Color4B shown;
    float sourceScale;  // the variant's pixels per 1x pixel, as the draw reaches SDL
};

TEST(PictureVariants, EachScaleDrawsTheNearestVariantAtOrAboveIt) {
    const VariantCase cases[] = {
        {"1x output: the picture itself, even with variants beside it", 1, 8, 16, kRed, 1},
        {"x2 output: the @2x", 2, 8, 16, kGreen, 2},
        {"x3 output: the @4x, drawn smaller", 3, 8, 16, kBlue, 4},
        {"x3 without a @4x: the @2x, stretched", 3, 8, 0, kGreen, 2},
        {"an @4x of the wrong size is not this picture's", 4, 8, 15, kGreen, 2},
        {"x2 without variants: the picture, stretched", 2, 0, 0, kRed, 1},
        {"an @2x of the wrong size falls back to the picture", 2, 9, 0, kRed, 1},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder dir;
        writePng(dir / "pic.png", 4, 4, kRed);
        if (c.size2x)
            writePng(dir / "pic@2x.png", c.size2x, c.size2x, kGreen);
        if (c.size4x)
            writePng(dir / "pic@4x.png", c.size4x, c.size4x, kBlue);
        auto display = headless(c.scale);
        ASSERT_TRUE(display);
        platform::Renderer& r = display->renderer();
        auto texture = r.loadTexture((dir / "pic.png").string());
        ASSERT_TRUE(texture);
        // Callers see the 1x picture whatever is drawn.
        EXPECT_EQ(texture->pixelWidth(), 4);
        EXPECT_EQ(texture->pointSize().width, 4);

        std::vector<platform::DrawCall> calls;
        r.setRecorder([&calls](const platform::DrawCall& call) { calls.push_back(call); });
        display->beginFrame();
        // The right half of the picture into a 20-point square.
        r.drawTexture(*texture, makeRect(2, 0, 2, 4), makeRect(10, 10, 20, 20));
        const auto frame = display->framePixels();
        ASSERT_EQ(frame.width, 320 * c.scale);
        ASSERT_EQ(frame.height, 480 * c.scale);
        EXPECT_EQ(pixel(frame, 20 * c.scale, 20 * c.scale), c.shown);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FLOAT_EQ(calls[0].source.origin.x, 2 * c.sourceScale);
        EXPECT_FLOAT_EQ(calls[0].source.size.height, 4 * c.sourceScale);
        EXPECT_FLOAT_EQ(calls[0].destination.size.width, 20);
    }
}

// The page ships only the @2x files: "pic.png" is then made from "pic@2x.png" at half its
// pixels, and a x2 output draws the @2x itself.
TEST(PictureVariants, WithoutTheX1FileTheX2OneStandsForBoth) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        TempFolder dir;
        writePng(dir / "pic@2x.png", 8, 8, kGreen);
        auto display = headless(scale);
        ASSERT_TRUE(display);
        platform::Renderer& r = display->renderer();
        auto texture = r.loadTexture((dir / "pic.png").string());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->pixelWidth(), 4);
        EXPECT_EQ(texture->pointSize().width, 4);
        std::vector<platform::DrawCall> calls;
        r.setRecorder([&calls](const platform::DrawCall& call) { calls.push_back(call); });
        display->beginFrame();
        r.drawTexture(*texture, makeRect(2, 0, 2, 4), makeRect(10, 10, 20, 20));
        const auto frame = display->framePixels();
        EXPECT_EQ(pixel(frame, 20 * scale, 20 * scale), kGreen);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FLOAT_EQ(calls[0].source.origin.x, 2.0f * float(scale));
    }
    TempFolder empty;
    auto display = headless(1);
    ASSERT_TRUE(display);
    EXPECT_FALSE(display->renderer().loadTexture((empty / "none.png").string()));
}

TEST(PictureVariants, ATextureMadeFromPixelsHasNoVariants) {
    TempFolder dir;
    auto display = headless(2);
    ASSERT_TRUE(display);
    const std::vector<std::uint32_t> pixels(16, 0xffffffffu);
    auto texture = display->renderer().createTexture(pixels.data(), 4, 4, {4, 4});
    ASSERT_TRUE(texture);
    std::vector<platform::DrawCall> calls;
    display->renderer().setRecorder(
        [&calls](const platform::DrawCall& call) { calls.push_back(call); });
    display->renderer().drawTexture(*texture, makeRect(0, 0, 4, 4), makeRect(0, 0, 4, 4));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].textureId, texture->id());
    EXPECT_FLOAT_EQ(calls[0].source.size.width, 4);
}

TEST(HeadlessDisplayAtScale, DrawsAtItsPixelSizeAndScreenshotsAt320x480) {
    TempFolder dir;
    auto display = headless(2);
    ASSERT_TRUE(display);
    EXPECT_FLOAT_EQ(display->renderer().pixelScale(), 2);
    display->beginFrame();
    // Half a point: only a drawing at the real pixel size can show it.
    display->renderer().fillRect(makeRect(100, 100, 0.5f, 1), kRed);
    const auto frame = display->framePixels();
    ASSERT_EQ(frame.width, 640);
    EXPECT_EQ(pixel(frame, 200, 200), kRed);
    EXPECT_EQ(pixel(frame, 201, 200), (Color4B{0, 0, 0, 255}));

    ASSERT_TRUE(display->screenshot(dir / "shot.png"));
    platform::SurfacePtr shot(IMG_Load((dir / "shot.png").c_str()));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 480);
}

TEST(LaunchPicture, TheWindowShowsItFromTheMomentItOpens) {
    TempFolder dir;
    writePng(dir / "Default.png", 320, 480, kRed);
    writePng(dir / "Default@2x.png", 640, 960, kGreen);
    for (const bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "with a launch picture" : "without one");
        platform::DisplayOptions o;
        o.scale = 2;
        o.vsync = false;
        if (withPicture)
            o.launchPicture = dir / "Default.png";
        std::string error;
        auto display = Display::open(o, &error);
        ASSERT_TRUE(display) << error;
        // Nothing else has drawn: what the window holds is what open() presented.
        // The dummy display is 1024 x 768: the x2 window is fitted to it, still above x1.
        const auto frame = display->framePixels();
        ASSERT_EQ(frame.height, 768);
        const Color4B expected = withPicture ? kGreen : Color4B{0, 0, 0, 255};
        EXPECT_EQ(pixel(frame, 0, 0), expected);
        EXPECT_EQ(pixel(frame, frame.width - 1, frame.height - 1), expected);
    }
}

}  // namespace
