// The volume slider as the settings screen builds it: range 0..1, continuous, a thumb image
// 24 points wide on a 300-point track.
#include <gmock/gmock.h>

#include <cmath>

#include "core_headless_app.h"
#include "views/ui_image.h"
#include "views/ui_slider.h"
#include "widget_dump_recorder.h"

namespace views_test {
namespace {

using views::UIControl;
using views::UIControlEvent;
using views::UIControlState;
using views::UIImage;
using views::UISlider;
using views::UIView;

// Builds a fresh slider at 0.5 for each test and logs the values it reports, so a test can tell a
// user's change from a call to setValue.
class SliderTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto myview = addRootView();
        // The slider spans y 173.5 to 203.5, so the y of 188 used for the touches below falls
        // inside it.
        slider_ = UISlider::create({{10, 173.5f}, {300, 30}});
        // The action reads the value at the moment it is sent, so sent_ keeps the order and the
        // intermediate values of a drag.
        slider_->addTarget(
            [this](UIControl* c) { sent_.push_back(static_cast<UISlider*>(c)->value()); },
            UIControlEvent::ValueChanged);
        slider_->setMinimumValue(0);
        slider_->setMaximumValue(1);
        slider_->setContinuous(true);
        slider_->setValue(0.5f);
        slider_->setMinimumTrackImage(
            UIImage::imageNamed("volumebar_red1.png")->stretchableImageWithLeftCapWidth(10, 0),
            UIControlState::Normal);
        // The highlighted state gets the same picture, so touching the thumb does not change its
        // look.
        slider_->setThumbImage(UIImage::imageNamed("sound_slider_indicator.png"),
                               UIControlState::Normal);
        slider_->setThumbImage(UIImage::imageNamed("sound_slider_indicator.png"),
                               UIControlState::Highlighted);
        myview->addSubview(slider_);
    }

    /// The window x of the thumb's centre for a value: 10 + 12 + value * (300 - 24).
    static float xFor(float value) { return 22 + value * 276; }

    std::shared_ptr<UISlider> slider_;
    std::vector<float> sent_;
};

// Limits are inclusive, and a value outside them moves to the nearer one: in 10..20, setting 0
// gives 10. NaN compares with nothing, and must come out as the minimum.
TEST_F(SliderTest, ValueIsClampedToTheRange) {
    struct Case {
        float min, max, set, expected;
    } cases[] = {
        {0, 1, 0.25f, 0.25f},     {0, 1, -3, 0}, {0, 1, 7, 1}, {10, 20, 15, 15}, {10, 20, 0, 10},
        {0, 1, std::nanf(""), 0}, {1, 1, 5, 1},  // an empty range holds its one value
    };
    for (const Case& c : cases) {
        auto s = UISlider::create({{0, 0}, {100, 30}});
        s->setMinimumValue(c.min);
        s->setMaximumValue(c.max);
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
    // A range that shrinks after the value was set still reports a value inside it.
    slider_->setValue(0.9f);
    // Nothing sets the value again here: 0.9 has to become 0.5 through the new maximum alone.
    slider_->setMaximumValue(0.5f);
    EXPECT_FLOAT_EQ(slider_->value(), 0.5f);
    EXPECT_TRUE(sent_.empty()) << "setting the value is not a user change";
}

TEST_F(SliderTest, TrackTouchJumpsThereAndDraggingSendsEveryChange) {
    // xFor(0.25) is 22 + 69 = 91, far from the thumb at 160, so the press itself must move the
    // value and send the first change.
    down(xFor(0.25f), 188);
    EXPECT_TRUE(slider_->isHighlighted());
    EXPECT_NEAR(slider_->value(), 0.25f, 1e-4);
    move(xFor(0.3f), 200);  // vertical wandering does not matter
    move(xFor(0.3f), 150);  // no change: nothing sent
    move(xFor(0.8f), 188);
    move(400, 188);  // past the end: clamped
    // The release repeats the last position, so it must not add a fifth entry.
    up(400, 188);
    EXPECT_FALSE(slider_->isHighlighted());
    ASSERT_EQ(sent_.size(), 4u);
    EXPECT_NEAR(sent_[0], 0.25f, 1e-4);
    EXPECT_NEAR(sent_[1], 0.3f, 1e-4);
    EXPECT_NEAR(sent_[2], 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(sent_[3], 1.0f);
    EXPECT_EQ(bottom_->phases, "") << "the slider kept the touch";
    // At value 1 the thumb's centre stops half a thumb short of the track's right end, at 298.
    EXPECT_FLOAT_EQ(slider_->thumbCenterXInWindow(), 10 + 300 - 12);
}

TEST_F(SliderTest, NotContinuousSendsOnceOnRelease) {
    slider_->setContinuous(false);
    down(xFor(0.1f), 188);
    move(xFor(0.6f), 188);
    move(xFor(0.7f), 188);
    EXPECT_TRUE(sent_.empty());
    up(xFor(0.7f), 188);
    ASSERT_EQ(sent_.size(), 1u);
    // The value sent is the one at release; 0.1 and 0.6 were passed on the way and go unreported.
    EXPECT_NEAR(sent_[0], 0.7f, 1e-4);
    // Back where it started: released without a change, nothing is sent.
    down(xFor(0.2f), 188);
    // The comparison is with the 0.7 held before the press, not with the 0.2 the press jumped to.
    up(xFor(0.7f), 188);
    EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(SliderTest, WithUserInteractionOffTouchesPassBeneath) {
    slider_->setUserInteractionEnabled(false);
    tap(xFor(0.9f), 188);
    EXPECT_FLOAT_EQ(slider_->value(), 0.5f);
    EXPECT_TRUE(sent_.empty());
    // The view beneath logs one begin and one end, so the disabled slider took neither half of the
    // tap.
    EXPECT_EQ(bottom_->phases, "BE");
    // Back on, the same tap moves it.
    slider_->setUserInteractionEnabled(true);
    tap(xFor(0.9f), 188);
    EXPECT_NEAR(slider_->value(), 0.9f, 1e-4);
}

// A step is 1/20 = 0.05 here: right gives 0.55, then two lefts give 0.45. Keys count as user
// changes, so the three presses are sent.
TEST_F(SliderTest, FocusedArrowKeysStepByATwentiethOfTheRange) {
    window_->setFocusedView(slider_.get());
    key(platform::Key::Right);
    EXPECT_NEAR(slider_->value(), 0.55f, 1e-5);
    key(platform::Key::Left);
    key(platform::Key::Left);
    EXPECT_NEAR(slider_->value(), 0.45f, 1e-5);
    EXPECT_EQ(sent_.size(), 3u);
    slider_->setValue(1);
    key(platform::Key::Right);  // at the end: no change, nothing sent
    EXPECT_EQ(sent_.size(), 3u);
}

TEST_F(SliderTest, MinimumTrackRunsFromTheLeftEndToTheThumb) {
    // Green and blue must be low as well, or a white or grey pixel would pass as red.
    auto isRed = [](platform::Color4B c) { return c.r > 150 && c.g < 110 && c.b < 110; };
    slider_->setValue(0.75f);
    auto pixels = drawAndRead();
    const int y = 188;
    EXPECT_TRUE(isRed(at(pixels, 14, y))) << "left end";
    // The thumb's centre is at 229 and it reaches 12 points either way, so sampling 20 points off
    // stays clear of its image.
    EXPECT_TRUE(isRed(at(pixels, int(xFor(0.75f)) - 20, y))) << "just left of the thumb";
    EXPECT_FALSE(isRed(at(pixels, int(xFor(0.75f)) + 20, y))) << "right of the thumb";

    // The centre is now at 49.6, so the pixel at 209 that was red lies to the right of the thumb.
    slider_->setValue(0.1f);
    pixels = drawAndRead();
    EXPECT_FALSE(isRed(at(pixels, int(xFor(0.75f)) - 20, y)));
}

TEST_F(SliderTest, DumpsValueAndRange) {
    slider_->setValue(0.3f);
    slider_->setEnabled(false);
    DumpRecorder d = dumpOf(*slider_);
    // The slider holds a float, and 0.3f widened to double is not exactly 0.3, hence the
    // tolerance; 0 and 1 convert exactly.
    EXPECT_NEAR(d.get<double>("value"), 0.3, 1e-6);
    EXPECT_EQ(d.get<double>("minimum"), 0);
    EXPECT_EQ(d.get<double>("maximum"), 1);
    EXPECT_FALSE(d.get<bool>("enabled"));
}

}  // namespace
}  // namespace views_test
