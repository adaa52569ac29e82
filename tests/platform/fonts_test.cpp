/*
 * Resolves font names to installed font files, then renders text through them and checks the size,
 * bounds and reuse of the resulting textures. The resolution tests need just a FontLibrary, while
 * the rendering tests share a fixture that pairs one with a headless display and passes that
 * display's renderer to renderText. Pixel scale is state on the renderer, so renderText follows
 * the last setPixelScale call, whereas measureText takes no renderer and is given the scale as its
 * last argument.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/display.h"

namespace {

struct GameFontCase {
    const char* name;
    const char* family;  // the free family it must come out as
};

// Instantiated cases run under the prefix GameFonts/, which keeps them apart from the plain TEST
// that uses the same suite name.
class FontResolution : public ::testing::TestWithParam<GameFontCase> {};

TEST_P(FontResolution, GameNameResolvesToAnInstalledCloseFamily) {
    platform::FontLibrary fonts;
    const auto file = fonts.resolve(GetParam().name);
    ASSERT_TRUE(file);
    EXPECT_TRUE(std::filesystem::is_regular_file(file->path)) << file->path;
    EXPECT_EQ(file->family, GetParam().family) << file->path;
}

INSTANTIATE_TEST_SUITE_P(GameFonts, FontResolution,
                         ::testing::Values(GameFontCase{"Helvetica", "Liberation Sans"},
                                           GameFontCase{"Helvetica-Bold", "Liberation Sans"},
                                           GameFontCase{"TrebuchetMS-Bold", "Open Sans"},
                                           GameFontCase{"Marker Felt", "Comic Neue"}));

TEST(FontResolution, BoldNamesGetABoldFaceAndUnknownNamesStillGetAFont) {
    platform::FontLibrary fonts;
    const auto regular = fonts.resolve("Helvetica");
    const auto bold = fonts.resolve("Helvetica-Bold");
    ASSERT_TRUE(regular && bold);
    // Paths are compared because the family cannot tell the two apart: both names resolve to
    // Liberation Sans.
    EXPECT_NE(regular->path, bold->path);

    const auto unknown = fonts.resolve("NoSuchFamily-Bold");
    ASSERT_TRUE(unknown);  // fontconfig always falls back to something
    EXPECT_TRUE(std::filesystem::is_regular_file(unknown->path));
}

class FontRendering : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DisplayOptions options;
        options.headless = true;
        std::string error;
        display_ = platform::Display::open(options, &error);
        // A fatal failure here skips the test body, but TearDown still runs, with display_ null.
        ASSERT_TRUE(display_) << error;
    }
    void TearDown() override {
        // The library keeps textures made with this display's renderer, so it has to let go of
        // them while that renderer still exists.
        fonts_.reset();  // fonts before the display
        display_.reset();
    }
    platform::Renderer& renderer() { return display_->renderer(); }

    std::unique_ptr<platform::Display> display_;
    std::unique_ptr<platform::FontLibrary> fonts_ = std::make_unique<platform::FontLibrary>();
};

TEST_F(FontRendering, TextTextureIsSizedInPointsAtThePixelScale) {
    const platform::Color4B white{};
    const auto one = fonts_->renderText(renderer(), "Game Over", "Helvetica", 20, white);
    ASSERT_TRUE(one);
    EXPECT_GT(one->pixelWidth(), 40);
    // At scale 1 a point is a pixel, so the match is exact, not approximate.
    EXPECT_EQ(one->pointSize().width, static_cast<float>(one->pixelWidth()));
    const platform::Size measured = fonts_->measureText("Game Over", "Helvetica", 20, 1);
    EXPECT_EQ(measured.width, one->pointSize().width);
    EXPECT_EQ(measured.height, one->pointSize().height);

    // At x2 the same text has twice the pixels and (nearly: hinting differs by size) the
    // same size in points.
    renderer().setPixelScale(2);
    const auto two = fonts_->renderText(renderer(), "Game Over", "Helvetica", 20, white);
    ASSERT_TRUE(two);
    // If the first texture is 100 pixels wide, this one may be 190 to 210, and its width in points
    // 95 to 105.
    EXPECT_NEAR(two->pixelWidth(), 2 * one->pixelWidth(), 0.05 * 2 * one->pixelWidth());
    EXPECT_NEAR(two->pointSize().width, one->pointSize().width, 0.05 * one->pointSize().width);
    EXPECT_NEAR(two->pointSize().height, one->pointSize().height, 2);

    for (const char* name : {"TrebuchetMS-Bold", "Marker Felt"}) {
        EXPECT_TRUE(fonts_->renderText(renderer(), "Score: 120 é", name, 16, white)) << name;
    }
}

TEST_F(FontRendering, EmptyAndHugeTextNeverFail) {
    const platform::Color4B white{};
    EXPECT_FALSE(fonts_->renderText(renderer(), "", "Helvetica", 20, white));
    EXPECT_EQ(fonts_->measureText("", "Helvetica", 20, 1).width, 0);

    // A name field accepts 10,000 characters; the label shows what fits.
    for (const std::string& huge : {std::string(10000, 'W'), [] {
                                        std::string s;
                                        // Each é takes two bytes in UTF-8, so this is 20,000
                                        // bytes, and cutting it at an arbitrary byte could split a
                                        // character.
                                        for (int i = 0; i < 10000; ++i) s += "é";
                                        return s;
                                    }()}) {
        const auto texture = fonts_->renderText(renderer(), huge, "Helvetica", 40, white);
        ASSERT_TRUE(texture);
        EXPECT_LE(texture->pixelWidth(), 4096);
        // The lower bound shows that long text is cut to fit, not dropped or reduced to a sliver.
        EXPECT_GT(texture->pixelWidth(), 1000);
    }
    // Absurd sizes are clamped rather than passed on to the rasteriser.
    EXPECT_TRUE(fonts_->renderText(renderer(), "x", "Helvetica", 100000, white));
    EXPECT_TRUE(fonts_->renderText(renderer(), "x", "Helvetica", 0, white));
}

TEST_F(FontRendering, ATextRenderedAgainIsTheKeptOneUntilManyOthersPushItOut) {
    const platform::Color4B yellow{255, 214, 98, 255};
    // This handle must keep its texture alive after the library drops it, since its width is read
    // again at the end.
    const auto first = fonts_->renderText(renderer(), "Come on Road", "Helvetica", 15, yellow);
    ASSERT_TRUE(first);
    EXPECT_EQ(fonts_->renderText(renderer(), "Come on Road", "Helvetica", 15, yellow), first);
    // Anything else about it is another picture.
    EXPECT_NE(fonts_->renderText(renderer(), "Come on Road", "Helvetica", 16, yellow), first);
    EXPECT_NE(fonts_->renderText(renderer(), "Come on Road", "Helvetica", 15, {}), first);
    EXPECT_NE(fonts_->renderText(renderer(), "Come on Road!", "Helvetica", 15, yellow), first);
    renderer().setPixelScale(2);
    const auto sharper = fonts_->renderText(renderer(), "Come on Road", "Helvetica", 15, yellow);
    // Back to scale 1, or the last render would differ from the first by scale and the widths
    // would not match.
    renderer().setPixelScale(1);
    ASSERT_TRUE(sharper);
    EXPECT_GT(sharper->pixelWidth(), first->pixelWidth() * 3 / 2);
    // A score counting up renders a new text every time; the old ones make way.
    for (int score = 0; score < 100; ++score)
        fonts_->renderText(renderer(), std::to_string(score), "Helvetica", 15, yellow);
    // The hundred scores, "0" to "99", are all distinct texts, enough to displace the first one;
    // the same request now builds a new texture of equal width.
    const auto again = fonts_->renderText(renderer(), "Come on Road", "Helvetica", 15, yellow);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->pixelWidth(), first->pixelWidth());
}

}  // namespace
