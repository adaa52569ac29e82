// The how-to page's scrolling area: a 320 x 393 frame at y 50 over content 700 tall.
#include <gmock/gmock.h>

#include <functional>
#include <limits>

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

    float y() const { return scroll_->contentOffset().y; }

    /// Runs the application's own frame loop (on the virtual clock); before each frame's
    /// update, step gets the frame's number from 0 and says whether to go on.
    void runFrames(std::function<bool(int)> step) {
        class Steps : public views::ApplicationHook {
        public:
            explicit Steps(std::function<bool(int)> step) : step_(std::move(step)) {}
            void frameWillBegin(views::UIApplication& app) override {
                if (!step_(frame_++))
                    app.exit(0, false);
            }

        private:
            std::function<bool(int)> step_;
            int frame_ = 0;
        };
        app_->setHook(std::make_unique<Steps>(std::move(step)));
        app_->run();
    }

    std::shared_ptr<UIScrollView> scroll_;
};

/// A finger's path for runFrames: down at the first y, one move a frame through the rest,
/// then, after resting for `rest` frames, up where it last was. Frames before the down
/// (`lead`) and after the up are left to the caller's step.
struct Path {
    std::vector<float> ys;
    int rest = 0;
    int lead = 0;
    int upFrame() const { return lead + int(ys.size()) + rest; }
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
    move(300, 350);  // down 50 and to the side: back up by 50, the sideways part does nothing
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 50}));
    // Far past the end the content still follows, ever more reluctantly, never sideways.
    move(10, 40);
    const Point far = scroll_->contentOffset();
    EXPECT_EQ(far.x, 0);
    EXPECT_GT(far.y, 307);
    EXPECT_LT(far.y - 307, 0.6 * (360 - 307)) << "a stretch past the end resists the finger";
    move(10, -200);
    EXPECT_GT(y(), far.y);
    EXPECT_LT(y(), 307 + 393) << "never as far as the frame is long";
    // Back inside, it follows the finger point for point again.
    move(10, 400);
    EXPECT_EQ(y(), 0);
    up(10, 400);
    EXPECT_EQ(bottom_->phases, "") << "the scroll view kept its touches";
}

TEST_F(ScrollViewTest, AFlickCoastsOnSlowingDownUntilItRests) {
    scroll_->setContentSize({320, 3000});
    // 30 points a frame upwards, then up a frame later: 120 points in 5 frames, 1440 points a
    // second.
    const Path flick{{400, 370, 340, 310, 280}};
    float atRelease = 0;
    std::vector<float> after;  // the offset at each frame from the release on
    bool indicator = true, everyFrame = true;
    runFrames([&](int f) {
        if (f == 0)
            down(160, flick.ys[0]);
        else if (f < int(flick.ys.size()))
            move(160, flick.ys[std::size_t(f)]);
        if (f == flick.upFrame()) {
            up(160, flick.ys.back());
            atRelease = y();
        } else if (f > flick.upFrame()) {
            after.push_back(y());
            if (scroll_->isDecelerating()) {
                indicator &= scroll_->isShowingVerticalIndicator();
                everyFrame &= scroll_->secondsUntilNextFrame() == 0;
            }
        }
        return f < flick.upFrame() + 5 * 60;
    });
    ASSERT_EQ(atRelease, 120);
    // Each frame moves it less than the one before, until it stops: a phone's coast of about
    // speed / 2 per second (the speed keeps 0.998 of itself each millisecond).
    std::size_t still = after.size();
    for (std::size_t i = 1; i < after.size(); ++i) {
        if (after[i] == after[i - 1]) {
            still = i;
            break;
        }
        if (i >= 2) {
            EXPECT_LE(after[i] - after[i - 1], after[i - 1] - after[i - 2]) << i;
        }
    }
    EXPECT_GT(still, 60u) << "still moving a second after the release";
    EXPECT_LT(still, 4u * 60u) << "at rest within four seconds";
    for (std::size_t i = still; i < after.size(); ++i) ASSERT_EQ(after[i], after[still]);
    EXPECT_NEAR(after.back() - atRelease, 1440 / 2.002, 10);
    EXPECT_TRUE(indicator) << "the indicator shows while it coasts";
    EXPECT_TRUE(everyFrame) << "a loop that sleeps when nothing moves keeps drawing meanwhile";
    EXPECT_FALSE(scroll_->isAnimating()) << "nothing left to draw";
    EXPECT_EQ(scroll_->secondsUntilNextFrame(), std::numeric_limits<double>::infinity());

    // A finger that rests before it lifts flicks nothing.
    const float rested = y();
    down(160, 300);
    clock_->advance(0.05);
    move(160, 200);
    clock_->advance(0.2);
    up(160, 200);
    EXPECT_EQ(y(), rested + 100);
    EXPECT_FALSE(scroll_->isDecelerating());
}

// At the ends the content stretches past the end and springs back to exactly the end, as
// the pages' own ends: 307 points down the how-to page, 97 down the about page.
TEST_F(ScrollViewTest, AtTheEndsTheContentStretchesAndSpringsBack) {
    struct Case {
        const char* name;
        float contentH;
        float start;
        Path finger;
        float end;        // where it comes to rest
        bool overshoots;  // a flick carries it past the end before the spring
    };
    const Case cases[] = {
        {"dragged past the bottom, held, let go", 700, 0, {{430, 230, 30}, 20}, 307, false},
        {"flicked into the bottom", 700, 250, {{400, 370, 340, 310, 280}}, 307, true},
        {"flicked into the top", 490, 50, {{100, 130, 160, 190, 220}}, 0, true},
        {"dragged past the top, held, let go", 490, 0, {{100, 200, 300}, 20}, 0, false},
        {"about page flicked into its end", 490, 40, {{400, 370, 340, 310, 280}}, 97, true},
    };
    // One loop runs every case: each starts when the one before has come to rest.
    std::size_t at = 0;
    int begun = 0;
    float held = 0, extreme = 0;
    std::vector<std::string> failures;
    runFrames([&](int frame) {
        const Case& c = cases[at];
        const int f = frame - begun;
        if (f == 0) {
            scroll_->setContentSize({320, c.contentH});
            scroll_->setContentOffset({0, c.start});
            down(160, c.finger.ys[0]);
        } else if (f < int(c.finger.ys.size())) {
            move(160, c.finger.ys[std::size_t(f)]);
        } else if (f == c.finger.upFrame()) {
            held = y();
            extreme = y();
            up(160, c.finger.ys.back());
        } else if (f > c.finger.upFrame()) {
            extreme = c.end > 0 ? std::max(extreme, y()) : std::min(extreme, y());
            if (!scroll_->isDecelerating()) {
                SCOPED_TRACE(c.name);
                EXPECT_EQ(y(), c.end);
                const bool past = c.end > 0 ? extreme > c.end + 2 : extreme < c.end - 2;
                EXPECT_EQ(past, c.overshoots || held != c.end);
                if (!c.overshoots) {
                    EXPECT_NE(held, c.end) << "held past the end";
                    EXPECT_EQ(extreme, held) << "let go, it only goes back";
                }
                EXPECT_LT(f - c.finger.upFrame(), 2 * 60) << "springs back within two seconds";
                begun = frame + 1;
                return ++at < std::size(cases);
            }
        }
        return frame < 60 * 30;
    });
    EXPECT_EQ(at, std::size(cases)) << "a case never came to rest";
}

TEST_F(ScrollViewTest, AFingerOrTheWheelStopsACoastingPage) {
    scroll_->setContentSize({320, 3000});
    const Path flick{{400, 370, 340, 310, 280}};
    float caught = 0, wheeled = 0;
    runFrames([&](int f) {
        if (f == 0)
            down(160, flick.ys[0]);
        else if (f < int(flick.ys.size()))
            move(160, flick.ys[std::size_t(f)]);
        else if (f == flick.upFrame())
            up(160, flick.ys.back());
        else if (f == flick.upFrame() + 20) {
            EXPECT_TRUE(scroll_->isDecelerating());
            down(20, 200);  // caught: it stays where it was
            caught = y();
        } else if (f == flick.upFrame() + 40) {
            EXPECT_EQ(y(), caught);
            up(20, 200);  // no flick: the finger rested
        } else if (f == flick.upFrame() + 41) {
            EXPECT_EQ(y(), caught);
            EXPECT_FALSE(scroll_->isDecelerating());
            down(160, 400);
        } else if (f == flick.upFrame() + 42) {
            move(160, 370);
        } else if (f == flick.upFrame() + 43) {
            up(160, 340);  // a new flick ...
        } else if (f == flick.upFrame() + 53) {
            wheeled = y();
            wheel(160, 200, 1);  // ... that the wheel stops, 40 points back up
            EXPECT_EQ(y(), wheeled - 40);
            wheeled = y();
        }
        return f < flick.upFrame() + 80;
    });
    EXPECT_GT(wheeled, caught + 60);
    EXPECT_EQ(y(), wheeled);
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
