// Buttons and touch routing through the window, as the menus use them.
#include <gmock/gmock.h>

#include "core_headless_app.h"
#include "views/ui_button.h"
#include "views/ui_image.h"
#include "views/ui_image_view.h"

namespace views_test {
namespace {

using views::UIButton;
using views::UIControl;
using views::UIControlEvent;
using views::UIControlState;
using views::UIImage;
using views::UIView;

/// The menu's pattern: the engine-like view, a full-screen plain view over it, a button in it.
class ButtonTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        myview_ = addRootView();
        button_ = UIButton::buttonWithTypeCustom();
        button_->setFrame({{22, 77.5f}, {215, 53}});
        button_->setBackgroundImage(UIImage::imageNamed("play_button.png"), UIControlState::Normal);
        button_->setBackgroundImage(UIImage::imageNamed("play_hover.png"),
                                    UIControlState::Highlighted);
        button_->addTarget(
            [this](UIControl* sender) {
                sender_ = sender;
                ++taps_;
            },
            UIControlEvent::TouchUpInside);
        myview_->addSubview(button_);
    }

    std::shared_ptr<UIView> myview_;
    std::shared_ptr<UIButton> button_;
    int taps_ = 0;
    UIControl* sender_ = nullptr;
};

// Desktop players expect a button to light up under the mouse: the highlighted picture while
// the pointer rests on it with no button down, the normal one once it leaves.
TEST_F(ButtonTest, ShowsItsHighlightedPictureWhileTheMouseHoversOverIt) {
    auto plain = UIButton::buttonWithTypeCustom();  // no highlighted picture of its own
    plain->setFrame({{22, 300}, {215, 53}});
    plain->setBackgroundImage(UIImage::imageNamed("ok_button.png"), UIControlState::Normal);
    myview_->addSubview(plain);
    auto shown = [this] { return button_->currentBackgroundImage()->name(); };

    const struct {
        const char* name;
        platform::Point at;
        bool lit;
    } steps[] = {
        {"over it", {100, 100}, true},          {"still over it", {230, 125}, true},
        {"beside it", {250, 100}, false},       {"back", {30, 80}, true},
        {"out of the window", {-1, -1}, false}, {"back again", {100, 100}, true},
    };
    for (const auto& s : steps) {
        hover(s.at.x, s.at.y);
        EXPECT_EQ(shown(), s.lit ? "play_hover.png" : "play_button.png") << s.name;
        EXPECT_EQ(window_->hoveredControl(), s.lit ? button_.get() : nullptr) << s.name;
    }
    hover(100, 320);
    EXPECT_EQ(window_->hoveredControl(), plain.get());
    EXPECT_EQ(plain->currentBackgroundImage()->name(), "ok_button.png");
    EXPECT_EQ(shown(), "play_button.png");

    // A touch is no hover: pressing shows the press, and only the mouse's next move (the
    // platform reports one on release) lights it again. No action fires from hovering.
    hover(100, 100);
    down(100, 100);
    EXPECT_FALSE(button_->isHovered());
    move(100, 300);
    EXPECT_EQ(shown(), "play_button.png") << "dragged off";
    up(100, 300);
    EXPECT_EQ(taps_, 0);

    // A disabled button does not light; a screen that goes from beneath a still pointer takes
    // its hover with it when the window next draws.
    hover(100, 100);
    button_->setEnabled(false);
    EXPECT_EQ(shown(), "play_button.png");
    button_->setEnabled(true);
    hover(101, 100);
    ASSERT_TRUE(button_->isHovered());
    myview_->removeFromSuperview();
    drawAndRead();
    EXPECT_FALSE(button_->isHovered());
    EXPECT_EQ(window_->hoveredControl(), nullptr);
}

// A button with no highlighted picture still answers: darker while pressed, as a phone
// shows it, a little lighter under the mouse; one with its own picture is drawn as it is.
TEST_F(ButtonTest, APlainButtonDarkensWhilePressedAndLightensUnderTheMouse) {
    auto plain = UIButton::buttonWithTypeCustom();
    plain->setFrame({{22, 300}, {215, 53}});
    plain->setBackgroundImage(UIImage::imageNamed("ok_button.png"), UIControlState::Normal);
    myview_->addSubview(plain);
    auto green = [this] {
        const auto pixels = drawAndRead();
        return int(at(pixels, 129, 310).g) + at(pixels, 60, 326).g;
    };
    const int normal = green();
    ASSERT_GT(normal, 0);
    hover(129, 326);
    EXPECT_GT(green(), normal) << "hovered";
    down(129, 326);
    EXPECT_LT(green(), normal) << "pressed";
    move(129, 420);
    EXPECT_EQ(green(), normal) << "dragged off";
    up(129, 420);

    const auto playPixel = [this] { return at(drawAndRead(), 100, 100); };
    const platform::Color4B before = playPixel();
    hover(100, 100);
    const platform::Color4B lit = playPixel();
    button_->setBackgroundImage(UIImage::imageNamed("play_hover.png"), UIControlState::Normal);
    hover(300, 470);
    EXPECT_EQ(lit, playPixel()) << "its own highlighted picture, untinted";
    EXPECT_FALSE(lit == before);
}

struct Gesture {
    const char* name;
    platform::Point down;
    std::vector<platform::Point> moves;
    platform::Point up;
    bool highlightedBeforeUp;
    int taps;
};

TEST_F(ButtonTest, FiresOnlyWhenATouchThatBeganOnItEndsInside) {
    const Gesture gestures[] = {
        {"tap inside", {100, 100}, {}, {100, 100}, true, 1},
        {"slide within", {30, 80}, {{200, 120}}, {200, 120}, true, 1},
        {"drag off and release outside", {100, 100}, {{100, 300}}, {100, 300}, false, 0},
        {"drag off and back", {100, 100}, {{100, 300}, {110, 110}}, {110, 110}, true, 1},
        {"begin outside, release inside", {100, 300}, {{100, 100}}, {100, 100}, false, 0},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        taps_ = 0;
        down(g.down.x, g.down.y);
        for (auto p : g.moves) move(p.x, p.y);
        EXPECT_EQ(button_->isHighlighted(), g.highlightedBeforeUp);
        EXPECT_EQ(
            button_->currentBackgroundImage(),
            UIImage::imageNamed(g.highlightedBeforeUp ? "play_hover.png" : "play_button.png"));
        up(g.up.x, g.up.y);
        EXPECT_EQ(taps_, g.taps);
        EXPECT_FALSE(button_->isHighlighted());
    }
    EXPECT_EQ(sender_, button_.get());
}

TEST_F(ButtonTest, DisabledButtonSendsNothingAndLetsTouchesThrough) {
    button_->setEnabled(false);
    tap(100, 100);
    button_->activate();
    EXPECT_EQ(taps_, 0);
    EXPECT_FALSE(button_->isHighlighted());
    EXPECT_EQ(bottom_->phases, "BE");
    EXPECT_FALSE(button_->canBecomeFocused());
}

TEST_F(ButtonTest, TouchesPassThroughPlainAndImageViewsToWhatTakesThem) {
    // An image view and a plain view lying over the button do not take its touches.
    myview_->addSubview(
        views::UIImageView::create({{0, 60}, {320, 100}}, UIImage::imageNamed("menu_blank.png")));
    myview_->addSubview(UIView::create({{50, 90}, {40, 40}}));
    tap(60, 100);
    EXPECT_EQ(taps_, 1);
    EXPECT_EQ(bottom_->phases, "");

    // Where no control lies, the engine-like view beneath gets the touch, in window points.
    tap(300, 400);
    EXPECT_EQ(bottom_->phases, "BE");
    EXPECT_THAT(bottom_->points, testing::Each(platform::Point{300, 400}));
}

TEST_F(ButtonTest, NoInteractionOrHiddenAncestorHidesTheButton) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "user interaction off");
        bottom_->phases.clear();
        myview_->setUserInteractionEnabled(hide);
        myview_->setHidden(hide);
        tap(100, 100);
        EXPECT_EQ(taps_, 0);
        EXPECT_EQ(bottom_->phases, "BE");
    }
}

TEST_F(ButtonTest, TheTouchStaysWithTheViewWhereItBegan) {
    down(100, 100);
    move(300, 450);  // over the engine-like view now
    up(300, 450);
    EXPECT_EQ(bottom_->phases, "");
    down(300, 450);
    move(100, 100);  // over the button now
    up(100, 100);
    EXPECT_EQ(bottom_->phases, "BME");
    EXPECT_EQ(taps_, 0);
}

TEST_F(ButtonTest, AnActionMayRemoveTheWholeScreen) {
    // Like every menu action: the screen's view goes (its last owner is the window's tree),
    // while the button is still inside its own touch handling. ASan catches a dangling use.
    std::weak_ptr<UIView> screen = myview_;
    std::weak_ptr<UIButton> button = button_;
    myview_.reset();
    auto held = std::move(button_);
    held->addTarget(
        [screen](UIControl*) {
            if (auto v = screen.lock())
                v->removeFromSuperview();
        },
        UIControlEvent::TouchUpInside);
    int later = 0;
    held->addTarget([&later](UIControl*) { ++later; }, UIControlEvent::TouchUpInside);
    held.reset();

    tap(100, 100);
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(button.expired());
    EXPECT_EQ(later, 1);  // actions added after the removing one still ran
    EXPECT_TRUE(bottom_->subviews().empty());
    tap(100, 100);  // now lands on the view beneath
    EXPECT_EQ(bottom_->phases, "BE");
}

TEST_F(ButtonTest, AddSubviewMovesAViewFromItsOldSuperview) {
    auto other = UIView::create({{0, 0}, {10, 10}});
    other->addSubview(button_);
    EXPECT_TRUE(myview_->subviews().empty());
    EXPECT_EQ(button_->superview(), other.get());
    EXPECT_EQ(button_->window(), nullptr);
    bottom_->addSubview(button_);
    EXPECT_EQ(button_->window(), window_.get());
    button_->removeFromSuperview();
    button_->removeFromSuperview();  // a second time: nothing
    EXPECT_EQ(button_->superview(), nullptr);
}

}  // namespace
}  // namespace views_test
