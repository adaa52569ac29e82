// The how-to page's scrolling area: a 320 x 393 frame at y 50 over content 700 tall.
#include <gmock/gmock.h>

#include "core_headless_app.h"
#include "views/ui_button.h"
#include "views/ui_scroll_view.h"
#include "widget_dump_recorder.h"

namespace views_test {
namespace {

using platform::Point;
using views::UIColor;
using views::UIScrollView;
using views::UIView;

class ScrollViewTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        scroll_ = UIScrollView::create({{0, 50}, {320, 393}});
        scroll_->setContentSize({320, 700});
        scroll_->setScrollEnabled(true);
        scroll_->setShowsHorizontalScrollIndicator(false);
        scroll_->setShowsVerticalScrollIndicator(true);
        bottom_->addSubview(scroll_);
    }

    std::shared_ptr<UIScrollView> scroll_;
};

TEST_F(ScrollViewTest, OffsetStaysBetweenTheContentsEnds) {
    struct Case {
        float contentH;
        Point asked, expected;
    } cases[] = {
        {700, {0, 1000}, {0, 307}},  // the how-to page scrolls through 307 points
        {490, {0, 1000}, {0, 97}},   // the about page through 97
        {700, {0, -20}, {0, 0}},
        {700, {80, 120}, {0, 120}},  // as wide as the frame: never sideways
        {300, {0, 50}, {0, 0}},      // shorter than the frame: never at all
    };
    for (const Case& c : cases) {
        scroll_->setContentSize({320, c.contentH});
        scroll_->setContentOffset(c.asked);
        EXPECT_EQ(scroll_->contentOffset(), c.expected) << c.contentH << " " << c.asked.y;
    }
    // Content that shrinks pulls a far offset back.
    scroll_->setContentSize({320, 700});
    scroll_->setContentOffset({0, 307});
    scroll_->setContentSize({320, 490});
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 97}));
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithTheFingerButNeverSideways) {
    down(160, 400);
    move(150, 300);
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 100}));
    move(10, 40);  // far up and to the side: clamped at the end, x untouched
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 307}));
    up(10, 40);
    down(100, 200);
    move(300, 250);  // down 50: back up by 50; the horizontal part does nothing
    up(300, 250);
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 257}));
    EXPECT_EQ(bottom_->phases, "") << "the scroll view kept its touches";
}

TEST_F(ScrollViewTest, WheelScrollsFortyPointsALineAndKeysWhenFocused) {
    wheel(160, 200, -2);  // towards the user: further down the page
    EXPECT_EQ(scroll_->contentOffset().y, 80);
    wheel(160, 200, 1);
    EXPECT_EQ(scroll_->contentOffset().y, 40);
    wheel(160, 470, -1);  // below the area: not over it
    EXPECT_EQ(scroll_->contentOffset().y, 40);

    // A longer page, so a page step shows whole: the frame's height less one line.
    scroll_->setContentSize({320, 1000});
    window_->setFocusedView(scroll_.get());
    struct Step {
        platform::Key key;
        float expected;
    } steps[] = {
        {platform::Key::Down, 80}, {platform::Key::PageDown, 433}, {platform::Key::PageUp, 80},
        {platform::Key::End, 607}, {platform::Key::PageDown, 607}, {platform::Key::Up, 567},
        {platform::Key::Home, 0},  {platform::Key::Up, 0},
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(scroll_->contentOffset().y, s.expected) << int(s.key);
    }
}

TEST_F(ScrollViewTest, ContentDrawsShiftedAndClippedToTheFrame) {
    // A red band at content y 100..140 inside a green page.
    auto page = UIView::create({{0, 0}, {320, 700}});
    page->setBackgroundColor(UIColor::colorWithRGBA(0, 1, 0, 1));
    auto band = UIView::create({{0, 100}, {320, 40}});
    band->setBackgroundColor(UIColor::colorWithRGBA(1, 0, 0, 1));
    page->addSubview(band);
    scroll_->addSubview(page);
    auto isRed = [](platform::Color4B c) { return c.r > 200 && c.g < 50; };
    auto isGreen = [](platform::Color4B c) { return c.g > 200 && c.r < 50; };

    auto pixels = drawAndRead();
    EXPECT_TRUE(isRed(at(pixels, 40, 50 + 120)));
    EXPECT_TRUE(isGreen(at(pixels, 40, 50 + 10)));
    EXPECT_TRUE(isBlack(at(pixels, 40, 45))) << "nothing above the area";
    EXPECT_TRUE(isBlack(at(pixels, 40, 450))) << "nothing below the area";

    scroll_->setContentOffset({0, 100});
    pixels = drawAndRead();
    EXPECT_TRUE(isRed(at(pixels, 40, 50 + 20)));
    EXPECT_TRUE(isGreen(at(pixels, 40, 50 + 120)));
    EXPECT_TRUE(isBlack(at(pixels, 40, 45)));
}

TEST_F(ScrollViewTest, TouchesReachScrolledContentWhereItIsDrawn) {
    auto button = views::UIButton::buttonWithTypeCustom();
    button->setFrame({{100, 600}, {100, 40}});
    int taps = 0;
    button->addTarget([&](views::UIControl*) { ++taps; }, views::UIControlEvent::TouchUpInside);
    scroll_->addSubview(button);
    scroll_->setContentOffset({0, 307});
    tap(150, 50 + 600 - 307 + 20);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scroll_->contentOffset().y, 307) << "the tap on the button did not scroll";
}

TEST_F(ScrollViewTest, VerticalIndicatorShowsWhileScrollingAndBriefly) {
    EXPECT_FALSE(scroll_->isShowingVerticalIndicator());
    down(160, 400);
    EXPECT_TRUE(scroll_->isShowingVerticalIndicator()) << "while a finger is on it";
    move(160, 300);
    up(160, 300);
    clock_->advance(0.3);
    EXPECT_TRUE(scroll_->isShowingVerticalIndicator());
    clock_->advance(0.4);
    EXPECT_FALSE(scroll_->isShowingVerticalIndicator());

    // Drawn (dark, over a white page) at the right edge while showing, nowhere else.
    scroll_->setBackgroundColor(views::UIColor::whiteColor());
    wheel(160, 200, -1);
    auto pixels = drawAndRead();
    bool rightEdge = false, bottomEdge = false;
    for (int y = 50; y < 443; ++y)
        for (int x = 312; x < 320; ++x) rightEdge |= at(pixels, x, y).r < 200;
    for (int x = 0; x < 300; ++x)
        for (int y = 436; y < 443; ++y) bottomEdge |= at(pixels, x, y).r < 200;
    EXPECT_TRUE(rightEdge);
    EXPECT_FALSE(bottomEdge) << "no horizontal indicator";

    scroll_->setShowsVerticalScrollIndicator(false);
    wheel(160, 200, -1);
    EXPECT_FALSE(scroll_->isShowingVerticalIndicator());
}

TEST_F(ScrollViewTest, DumpsContentSizeAndOffset) {
    scroll_->setContentOffset({0, 33});
    DumpRecorder d = dumpOf(*scroll_);
    EXPECT_EQ(d.get<platform::Size>("contentSize"), (platform::Size{320, 700}));
    EXPECT_EQ(d.get<Point>("contentOffset"), (Point{0, 33}));
}

}  // namespace
}  // namespace views_test
