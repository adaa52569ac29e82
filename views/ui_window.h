#pragma once
// The application's one window: the root of the views. It routes touches (alerts first and
// modally), keys (alert, first responder, focus ring, then the screen) and wheel events, and
// draws its views, then the showing alerts, then the focus ring.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/input_event.h"
#include "views/ui_view.h"

namespace views {

class UIAlertView;
class UIControl;
class UITextField;

class UIWindow : public UIView {
public:
    explicit UIWindow(platform::Rect frame);
    std::string className() const override { return "UIWindow"; }

    void makeKeyAndVisible() { visible_ = true; }
    bool isKeyWindow() const { return visible_; }
    void setMultipleTouchEnabled(bool e) { multipleTouch_ = e; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }

    /// One input event from the platform (or a script): touches, keys, text, wheel.
    void handleEvent(const platform::InputEvent& event);

    // --- alerts (UIAlertView::show / dismiss call these) ---------------------------------
    void presentAlert(std::shared_ptr<UIAlertView> alert);
    void dismissAlert(UIAlertView* alert);
    /// The alert on top, or null.
    UIAlertView* topmostAlert() const;
    const std::vector<std::shared_ptr<UIAlertView>>& alerts() const { return alerts_; }

    // --- first responder -----------------------------------------------------------------
    /// Starts (or, with null, stops) the platform's text input. The window keeps only a weak
    /// reference: a field that is destroyed stops being first responder by itself.
    void setFirstResponder(UITextField* field);
    UITextField* firstResponder() const;

    // --- focus ring ----------------------------------------------------------------------
    UIView* focusedView() const { return focused_.lock().get(); }
    void setFocusedView(UIView* view);
    /// Whether the ring shows: after keyboard or gamepad navigation, until the next touch;
    /// while an alert shows, whether the ring marks the top alert's key button.
    bool isFocusRingVisible() const;

    // --- hover ---------------------------------------------------------------------------
    /// The control the mouse rests over (no button down), or null. It follows the pointer
    /// and, as each frame is drawn, whatever moved beneath a pointer that stood still. A touch
    /// ends it until the mouse moves again; while an alert shows nothing is hovered.
    UIControl* hoveredControl() const;

    /// Draws the views, then each showing alert (UIAlertView::drawAlert) over them, then the
    /// focus ring.
    void draw(platform::Renderer& renderer, platform::Point superOrigin) override;

private:
    void routeTouch(const platform::InputEvent& event);
    void routeAlertTouch(const platform::InputEvent& event);
    /// Routes a key: to the top alert (which takes every key), else to the first responder,
    /// the focused view, the focus ring's navigation and, when none of them used it, to the
    /// views from the top down (the engine's view hands it to the running layer).
    void handleKey(platform::Key key);
    /// The focused view's own keys (a slider's arrows); false when nothing is focused.
    bool focusedViewKey(platform::Key key);
    /// The arrows and Tab move the ring; Return, Space and A show it, then press what it marks.
    /// False when there is nothing to focus.
    bool navigationKey(platform::Key key);
    /// Moves the ring to the next (+1) or previous (-1) focusable view in reading order;
    /// false when there is none.
    bool moveFocus(int direction);
    std::vector<UIView*> focusCandidates();
    bool offerUnhandledKey(platform::Key key);
    void drawFocusRing(platform::Renderer& renderer);
    /// Hovers the control under pointer_ (nothing when there is no pointer or an alert shows).
    void updateHover();

    bool visible_ = false;
    bool multipleTouch_ = false;
    std::vector<std::shared_ptr<UIAlertView>> alerts_;
    UITextField* firstResponder_ = nullptr;
    std::weak_ptr<UIView> firstResponderRef_;
    std::weak_ptr<UIView> focused_;
    bool ringVisible_ = false;
    std::optional<platform::Point> pointer_;  // the mouse, while it hovers over the screen
    std::weak_ptr<UIView> hovered_;
    /// The view that took each touch's beginning, by touch id, until the touch ends.
    std::map<long long, std::weak_ptr<UIView>> touchOwners_;
};

}  // namespace views
