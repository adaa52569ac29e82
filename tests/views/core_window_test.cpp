// The window's keyboard and gamepad handling (focus ring, Space, keys nobody used), the mouse
// wheel, typed text, and alerts being modal.
#include "core_headless_app.h"
#include "views/ui_alert_view.h"
#include "views/ui_button.h"
#include "views/ui_text_field.h"

namespace views_test {
namespace {

using platform::Key;
using views::UIButton;
using views::UIControl;
using views::UIControlEvent;
using views::UIView;

class WindowTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        screen_ = addRootView();
    }

    /// A button that appends its name to pressed_ when it fires.
    std::shared_ptr<UIButton> addButton(const std::string& name, platform::Rect frame,
                                        UIView* parent = nullptr) {
        auto b = std::make_shared<UIButton>(frame);
        b->addTarget([this, name](UIControl*) { pressed_ += name; }, UIControlEvent::TouchUpInside);
        (parent ? parent : screen_.get())->addSubview(b);
        return b;
    }

    std::string focusName(const std::map<UIView*, char>& names) {
        auto found = names.find(window_->focusedView());
        return found == names.end() ? "-" : std::string(1, found->second);
    }

    std::shared_ptr<UIView> screen_;
    std::string pressed_;
};

TEST_F(WindowTest, NavigationKeysWalkTheControlsInReadingOrder) {
    // Added out of order, and one inside a nested view: the ring goes line by line from the
    // top, each line from the left, in window coordinates. An icon a few points higher than
    // the button it sits beside (the settings screen's rows) is on that button's line.
    auto nest = UIView::create({{0, 200}, {320, 100}});
    screen_->addSubview(nest);
    auto c = addButton("c", {{22, 20}, {100, 40}}, nest.get());  // window y 220
    auto i = addButton("i", {{218, 95}, {32, 32}});
    auto b = addButton("b", {{130, 100}, {80, 40}});
    auto a = addButton("a", {{22, 100}, {100, 40}});
    auto off = addButton("x", {{22, 400}, {100, 40}});
    off->setEnabled(false);
    auto gone = addButton("y", {{22, 440}, {100, 40}});
    gone->setHidden(true);
    std::map<UIView*, char> names{{a.get(), 'a'}, {b.get(), 'b'}, {c.get(), 'c'}, {i.get(), 'i'}};

    EXPECT_EQ(window_->focusedView(), nullptr);
    EXPECT_FALSE(window_->isFocusRingVisible());
    std::string walk;
    for (Key k : {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::ShiftTab, Key::Up,
                  Key::Down, Key::Left, Key::Right}) {
        key(k);
        walk += focusName(names);
    }
    EXPECT_EQ(walk, "abicacicic");
    EXPECT_TRUE(window_->isFocusRingVisible());

    key(Key::Return);
    key(Key::GamepadA);
    key(Key::Space);
    EXPECT_EQ(pressed_, "ccc");
}

// With no ring on screen a press never lands on a control the player did not see chosen
// (one Space on the main menu used to open whatever lay at the screen's centre).
TEST_F(WindowTest, PressKeysWithNoRingShowItOnTheFirstControlFirst) {
    addButton("t", {{110, 20}, {100, 40}});
    addButton("m", {{110, 220}, {100, 40}});  // under the centre of the screen
    for (Key k : {Key::Space, Key::Return, Key::GamepadA}) {
        SCOPED_TRACE(int(k));
        pressed_.clear();
        tap(5, 470);  // a touch puts the ring away
        ASSERT_FALSE(window_->isFocusRingVisible());
        key(k);
        EXPECT_EQ(pressed_, "");
        EXPECT_TRUE(window_->isFocusRingVisible());
        key(k);
        EXPECT_EQ(pressed_, "t");
    }
    EXPECT_EQ(bottom_->phases, "BEBEBE") << "only the three taps reached beneath";
    EXPECT_TRUE(bottom_->keys.empty());
}

TEST_F(WindowTest, KeysNobodyUsedGoToTheViewsFromTheTopDown) {
    // Escape has no meaning for the ring; with no control at all even the arrows, Space and
    // Return are free for the race (which steers and fires with them). Space is a key there,
    // not a touch: the screen beneath decides what it does.
    const std::vector<Key> free = {Key::Escape, Key::GamepadB, Key::Left, Key::Space, Key::Return};
    for (Key k : free) key(k);
    EXPECT_EQ(bottom_->keys, free);
    EXPECT_EQ(bottom_->phases, "");

    // A view above the engine-like one that takes the key hides it from those beneath.
    auto top = std::make_shared<TouchRecorder>(platform::Rect{{0, 0}, {10, 10}});
    screen_->addSubview(top);
    key(Key::Escape);
    EXPECT_EQ(top->keys, (std::vector<Key>{Key::Escape}));
    EXPECT_EQ(bottom_->keys.size(), free.size());
}

class Wheel : public UIView {
public:
    Wheel(platform::Rect frame, bool scrolls) : UIView(frame), scrolls_(scrolls) {}
    bool scrollWheel(float lines) override {
        got += lines;
        return scrolls_;
    }
    float got = 0;

private:
    bool scrolls_;
};

TEST_F(WindowTest, WheelGoesToTheNearestViewUnderThePointerThatScrolls) {
    auto scroller = std::make_shared<Wheel>(platform::Rect{{0, 0}, {320, 300}}, true);
    auto inner = std::make_shared<Wheel>(platform::Rect{{10, 10}, {100, 100}}, false);
    screen_->addSubview(scroller);
    scroller->addSubview(inner);
    wheel(20, 20, -2);
    EXPECT_EQ(inner->got, -2);
    EXPECT_EQ(scroller->got, -2);
    wheel(20, 400, -2);  // outside the scroller
    EXPECT_EQ(scroller->got, -2);
}

class Recorder : public views::UIAlertViewDelegate, public views::UITextFieldDelegate {
public:
    void alertViewClickedButtonAtIndex(views::UIAlertView&, int index) override {
        clicked.push_back(index);
    }
    bool textFieldShouldReturn(views::UITextField& field) override {
        field.resignFirstResponder();
        return true;
    }
    std::vector<int> clicked;
};

TEST_F(WindowTest, AnAlertIsModalAndTakesTheKeys) {
    addButton("u", {{0, 0}, {320, 60}});
    auto recorder = std::make_shared<Recorder>();
    auto alert = views::UIAlertView::create("Please Enter Your Name", "\n\n\n", recorder, {"OK"});
    screen_->addSubview(alert);
    auto field = views::UITextField::create({{12, 45}, {245, 27}});
    field->setDelegate(recorder);
    alert->addSubview(field);
    alert->show();
    ASSERT_EQ(window_->topmostAlert(), alert.get());
    field->becomeFirstResponder();
    ASSERT_EQ(window_->firstResponder(), field.get());

    // A touch outside the panel does nothing: not the button, not the view beneath.
    tap(100, 20);
    EXPECT_EQ(pressed_, "");
    EXPECT_EQ(bottom_->phases, "");

    clock_->advance(views::UIAlertView::kKeyDelay);
    type("Zoë!");
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "Zoë");
    key(Key::Return);  // the Done key only puts the keyboard away
    EXPECT_EQ(window_->firstResponder(), nullptr);
    EXPECT_TRUE(recorder->clicked.empty());
    key(Key::Return);  // now it presses the alert's button
    EXPECT_EQ(recorder->clicked, std::vector<int>{0});
    EXPECT_EQ(window_->topmostAlert(), nullptr);

    tap(100, 20);
    EXPECT_EQ(pressed_, "u");
}

// Without a mouse the player must still be able to answer either way: the arrows and Tab move
// between an alert's buttons, Return presses the one chosen, Escape always the last.
TEST_F(WindowTest, KeysChooseAnAlertsButton) {
    auto recorder = std::make_shared<Recorder>();
    const struct {
        std::vector<Key> keys;
        int pressed;
    } cases[] = {
        {{Key::Return, Key::Return}, 1},          // the first shows the ring on the last button
        {{Key::Left, Key::Return}, 0},            // YES
        {{Key::Left, Key::Left, Key::Space}, 0},  // stops at the first
        {{Key::Tab, Key::GamepadA}, 1},           // stops at the last
        {{Key::ShiftTab, Key::Right, Key::Return}, 1},
        {{Key::Left, Key::Escape}, 1},  // Escape is the last button, always
    };
    for (const auto& c : cases) {
        recorder->clicked.clear();
        auto alert = views::UIAlertView::create("Score", "Do you want to post your Score", recorder,
                                                {"YES", "NO"});
        screen_->addSubview(alert);
        alert->show();
        clock_->advance(views::UIAlertView::kKeyDelay);
        for (Key k : c.keys) key(k);
        EXPECT_EQ(recorder->clicked, std::vector<int>{c.pressed});
        EXPECT_EQ(window_->topmostAlert(), nullptr);
    }
}

// A player still firing with Space when the race ends must not answer the score question: an
// alert takes no key for its first half second, on the application's clock. A tap on its
// button works at once.
TEST_F(WindowTest, AnAlertTakesNoKeysForItsFirstHalfSecond) {
    auto recorder = std::make_shared<Recorder>();
    auto ask = [&] {
        auto alert = views::UIAlertView::create("Score", "Do you want to post your Score", recorder,
                                                {"YES", "NO"});
        screen_->addSubview(alert);
        alert->show();
        return alert;
    };
    auto alert = ask();
    for (Key k : {Key::Space, Key::Return, Key::GamepadA, Key::Escape, Key::GamepadB, Key::Left,
                  Key::Tab}) {
        key(k);
        clock_->advance(0.05);
    }
    clock_->advance(0.099);  // 0.449 s
    key(Key::Space);
    EXPECT_TRUE(recorder->clicked.empty());
    EXPECT_EQ(window_->topmostAlert(), alert.get());
    EXPECT_EQ(alert->keyButton(), 1) << "the arrows did not move the choice either";
    EXPECT_FALSE(window_->isFocusRingVisible());
    EXPECT_EQ(bottom_->phases, "");
    EXPECT_TRUE(bottom_->keys.empty());
    clock_->advance(0.051);  // 0.5 s
    key(Key::Space);
    EXPECT_TRUE(recorder->clicked.empty()) << "the first press only shows the ring";
    EXPECT_TRUE(window_->isFocusRingVisible());
    key(Key::Space);
    EXPECT_EQ(recorder->clicked, std::vector<int>{1});

    // Each alert counts from its own showing, for keys and for taps.
    alert = ask();
    key(Key::Return);
    const platform::Rect yes = alert->buttonFrame(0);
    tap(yes.minX() + 10, yes.minY() + 10);
    EXPECT_EQ(recorder->clicked, std::vector<int>{1});
    clock_->advance(views::UIAlertView::kTapDelay);
    tap(yes.minX() + 10, yes.minY() + 10);
    EXPECT_EQ(recorder->clicked, (std::vector<int>{1, 0}));
    EXPECT_EQ(window_->topmostAlert(), nullptr);
}

// A keyboard player starts the race from the menu with the ring on PLAY; the ring must not
// come back on the score question's last button, where the next Space would answer NO.
TEST_F(WindowTest, AnAlertOpensWithNoRingWhateverTheScreenShowed) {
    addButton("p", {{110, 20}, {100, 40}});
    key(Key::Space);
    ASSERT_TRUE(window_->isFocusRingVisible());
    auto recorder = std::make_shared<Recorder>();
    auto alert = views::UIAlertView::create("Score", "Do you want to post your Score", recorder,
                                            {"YES", "NO"});
    screen_->addSubview(alert);
    alert->show();
    EXPECT_FALSE(window_->isFocusRingVisible());
    clock_->advance(views::UIAlertView::kKeyDelay);
    key(Key::Space);
    EXPECT_TRUE(recorder->clicked.empty());
    EXPECT_EQ(pressed_, "");
    key(Key::Return);
    EXPECT_EQ(recorder->clicked, std::vector<int>{1});
}

TEST_F(WindowTest, ADestroyedFieldStopsBeingFirstResponder) {
    auto field = views::UITextField::create({{10, 10}, {200, 30}});
    screen_->addSubview(field);
    field->becomeFirstResponder();
    ASSERT_EQ(window_->firstResponder(), field.get());
    field->removeFromSuperview();
    field.reset();
    EXPECT_EQ(window_->firstResponder(), nullptr);
    type("x");  // ASan: nothing reaches the dead field
    key(Key::Backspace);
}

}  // namespace
}  // namespace views_test
