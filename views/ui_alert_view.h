#pragma once
// A modal dialog: a rounded panel with a title, a message and buttons along the bottom,
// shown over everything. While one shows, a touch outside it does nothing. Pressing a button
// tells the delegate (alertViewClickedButtonAtIndex) and then the alert closes: it leaves the
// window's alerts and its superview. Subviews added to it (a text field) sit in its panel's
// coordinates. A transform shifts the whole panel.

#include <memory>
#include <string>
#include <vector>

#include "platform/input_event.h"
#include "views/ui_view.h"

namespace views {

class UIAlertView;
class UILabel;

class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(UIAlertView& alert, int buttonIndex) = 0;
};

class UIAlertView : public UIView {
public:
    /// Buttons are numbered from 0 in the order given (no cancel button).
    /// The delegate is not owned: an alert whose delegate is gone tells no one.
    UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                std::vector<std::string> buttonTitles);
    static std::shared_ptr<UIAlertView> create(std::string title, std::string message,
                                               std::weak_ptr<UIAlertViewDelegate> delegate,
                                               std::vector<std::string> buttonTitles) {
        return std::make_shared<UIAlertView>(std::move(title), std::move(message),
                                             std::move(delegate), std::move(buttonTitles));
    }
    std::string className() const override { return "UIAlertView"; }

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    /// The message as it is laid out, line by line.
    const std::vector<std::string>& messageLines() const { return messageLines_; }
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    /// Not owned: the window may keep a showing alert alive after its screen is gone, and then
    /// a press tells no one.
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Shows the alert on the key window, modal, over everything. Showing it again while it
    /// shows does nothing.
    void show();
    bool isVisible() const { return visible_; }
    /// Keys reach the alert only from kKeyDelay seconds after it showed (on the application's
    /// clock), so a key still pressed for what came before (Space firing in the race) cannot
    /// answer it. Touches wait a little longer (kTapDelay).
    bool takesKeys() const;
    static constexpr double kKeyDelay = 0.5;
    /// Touches (and clicks) reach it only from kTapDelay seconds after it showed: a player
    /// tapping to fire when the race ends must not answer it by accident. A touch that began
    /// before that presses nothing, whenever it ends.
    bool takesTaps() const;
    static constexpr double kTapDelay = 0.6;
    /// Presses button i: the delegate is told, then the alert closes. Out of range: nothing.
    void pressButton(int index);
    /// The panel's frame in window coordinates (with the transform).
    platform::Rect panelFrame() const;

    bool takesTouches() const override { return true; }
    bool touchesBegan(const std::vector<UITouch>& touches) override;
    bool touchesMoved(const std::vector<UITouch>& touches) override;
    bool touchesEnded(const std::vector<UITouch>& touches) override;
    bool touchesCancelled(const std::vector<UITouch>& touches) override;
    /// Button i's frame in window coordinates; empty when out of range.
    platform::Rect buttonFrame(int index) const;
    /// The button under a window point, or -1.
    int buttonAtPoint(platform::Point windowPoint) const;
    /// The button a touch is holding down now, or -1.
    int highlightedButton() const { return pressed_; }
    /// The button Return, Space or the gamepad's A presses; the arrow keys and Tab move it.
    /// Starts on the last button; a dialogue whose last answer loses something sets it on
    /// the answer that keeps it before showing.
    int keyButton() const;
    void setKeyButton(int index);
    /// A key, while this is the top alert (it is modal: the window gives it every key, and
    /// nothing beneath sees one). Escape and the gamepad's B press the last button. While a
    /// field of the alert is being typed into, the other keys are the field's. Otherwise the
    /// arrows and Tab choose a button and Return, Space and A press it, except that the first
    /// of them only shows the ring (a dialogue opens without it). No key counts before
    /// takesKeys.
    void keyPressed(platform::Key key);
    /// Whether the ring marks the key button: from a key that showed it until the alert
    /// closes (not while a field is being typed into).
    bool showsKeyRing() const { return keyRingShown_; }
    /// As an ordinary subview (of the screen's view) an alert draws nothing; the window draws
    /// every showing alert over everything by calling drawAlert.
    void draw(platform::Renderer& renderer, platform::Point superOrigin) override;
    void drawAlert(platform::Renderer& renderer);
    void describe(FieldVisitor& out) const override;

    /// Called by the window when it takes the alert off the screen.
    void setVisible(bool v) { visible_ = v; }

private:
    /// Sizes the panel for its texts and buttons and centres it on the screen. The alert's
    /// own frame is the panel (before the transform), so its subviews sit in its coordinates.
    void layout();
    /// Takes the alert off the screen: the window, its superview, the keyboard.
    void dismiss();
    /// The subview that took this touch's beginning, if any.
    std::shared_ptr<UIView> subviewTarget(const UITouch& touch) const;

    std::string title_;
    std::string message_;
    std::weak_ptr<UIAlertViewDelegate> delegate_;
    std::vector<std::string> buttons_;
    bool visible_ = false;
    double shownAt_ = 0;  // application time of the last show()
    int pressed_ = -1;
    int keyButton_ = -1;  // -1: the last button        // the button shown pressed now
    bool keyRingShown_ = false;
    int trackedButton_ = -1;  // the button the touch began on
    long long pressedTouch_ = -1;
    std::weak_ptr<UIView> subviewTouch_;  // a subview (the name field) that took the touch
    float buttonsTop_ = 0;                // in the panel's coordinates
    std::vector<std::string> messageLines_;
    std::vector<std::shared_ptr<UILabel>> labels_;  // title and message lines, buttons
};

}  // namespace views
