// Named images (identity for the whole run) and cap-stretched drawing.
#include "core_headless_app.h"
#include "views/ui_image.h"
#include "views/ui_image_view.h"

namespace views_test {
namespace {

using views::UIImage;

using ImageTest = HeadlessApp;

TEST_F(ImageTest, SameNameGivesTheSameImageEvenWhenTheFileIsMissing) {
    auto play = UIImage::imageNamed("play_button.png");
    ASSERT_TRUE(play->texture());
    EXPECT_GT(play->size().width, 0);
    EXPECT_EQ(UIImage::imageNamed("play_button.png"), play);
    EXPECT_NE(UIImage::imageNamed("play_hover.png"), play);

    testing::internal::CaptureStderr();
    auto missing = UIImage::imageNamed("no-such-picture.png");
    auto again = UIImage::imageNamed("no-such-picture.png");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing, again);
    EXPECT_FALSE(missing->texture());
    EXPECT_EQ(missing->size(), (platform::Size{0, 0}));
    EXPECT_NE(said.find("no-such-picture.png"), std::string::npos);
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line, once";

    // A stretchable image is a new object over the same picture, not the cached one.
    auto stretchy = play->stretchableImageWithLeftCapWidth(10, 0);
    EXPECT_NE(stretchy, play);
    EXPECT_EQ(stretchy->texture(), play->texture());
    EXPECT_EQ(stretchy->leftCapWidth(), 10);
    EXPECT_EQ(UIImage::imageNamed("play_button.png"), play);
    EXPECT_EQ(play->leftCapWidth(), 0);
}

TEST_F(ImageTest, LeftCapKeepsBothEndsAndStretchesTheMiddleColumn) {
    // A 5 x 2 picture: two red columns (the left cap), one green (stretched), two blue.
    const std::uint32_t red = 0xff0000ffu, green = 0xff00ff00u, blue = 0xffff0000u;  // ABGR
    std::vector<std::uint32_t> rgba;
    for (int y = 0; y < 2; ++y) rgba.insert(rgba.end(), {red, red, green, blue, blue});
    auto texture = app_->renderer().createTexture(rgba.data(), 5, 2, {5, 2});
    ASSERT_TRUE(texture);
    UIImage plain("strip", texture);
    auto capped = plain.stretchableImageWithLeftCapWidth(2, 0);

    window_->addSubview(views::UIImageView::create({{10, 10}, {50, 8}}, capped));
    window_->addSubview(
        views::UIImageView::create({{10, 30}, {50, 8}}, std::make_shared<UIImage>(plain)));
    auto pixels = drawAndRead();
    auto colourAt = [&](int x, int y) {
        auto c = at(pixels, x, y);
        return c.r > 200 ? 'r' : c.g > 200 ? 'g' : c.b > 200 ? 'b' : '.';
    };
    std::string capRow;
    for (int x = 9; x <= 60; ++x) capRow += colourAt(x, 14);
    EXPECT_EQ(capRow, "." + std::string("rr") + std::string(46, 'g') + "bb" + ".");
    // Without caps the whole picture stretches: about 20 red, 10 green, 20 blue (the
    // renderer may blend at the seams).
    EXPECT_EQ(std::string({colourAt(9, 34), colourAt(15, 34), colourAt(35, 34), colourAt(55, 34),
                           colourAt(60, 34)}),
              ".rgb.");
    EXPECT_EQ(colourAt(30, 10), 'g');  // full height, stretched vertically
    EXPECT_EQ(colourAt(30, 17), 'g');
    EXPECT_EQ(colourAt(30, 18), '.');
}

}  // namespace
}  // namespace views_test
