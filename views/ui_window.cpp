/*
 * Turns platform input into calls on the view tree and paints the tree with its alerts and focus
 * ring. handleEvent is the entry: a touch is bound to a view when it begins and later phases
 * follow that binding, while a key falls through a chain of takers until one reports it used.
 * Focus, hover, touch owners and the first responder are tracked by weak reference, so a view may
 * be destroyed at any time and the next lookup finds nothing. A non-empty alerts_ switches touch,
 * wheel, key, hover and drawing to their modal behaviour. draw also refreshes the hover, so it
 * changes state as well as painting.
 */
#include "views/ui_window.h"

#include <algorithm>

#include "views/ui_alert_view.h"
#include "views/ui_application.h"
#include "views/ui_control.h"
#include "views/ui_text_field.h"

namespace views {

namespace {

using platform::InputEvent;
using platform::Key;

constexpr platform::Color4B kDimColour{0, 0, 0, 110};
constexpr platform::Color4B kFocusRingColour{255, 196, 64, 255};
constexpr float kFocusRingGap = 3;
constexpr float kFocusRingWidth = 2;
// Rings follow the rounded shapes they mark: a control's ring rounds like the game's buttons
// (pills up to this radius); a dialogue button's ring sits inside the button, its corners
// concentric with the panel's 12-point ones.
constexpr float kFocusRingMaxRadius = 14;
constexpr float kAlertRingInset = 3;
// Concentric corners differ by the gap between them: the panel's 12 less the inset of 3 gives 9.
// Change this together with kAlertRingInset.
constexpr float kAlertRingRadius = 9;

// Anything but a move, end or cancel comes out as Began, so callers must pass touch events only;
// handleEvent sends routeTouch nothing else.
UITouch::Phase phaseOf(InputEvent::Type type) {
    switch (type) {
        case InputEvent::Type::TouchMoved:
            return UITouch::Phase::Moved;
        case InputEvent::Type::TouchEnded:
            return UITouch::Phase::Ended;
        case InputEvent::Type::TouchCancelled:
            return UITouch::Phase::Cancelled;
        default:
            return UITouch::Phase::Began;
    }
}

// A hidden or non-interactive view cuts off its whole subtree, while a visible one that merely
// can't take focus is still searched. The results are raw pointers, good only while the tree stays
// as it is.
void collectFocusable(UIView& view, std::vector<UIView*>& out) {
    if (view.isHidden() || !view.isUserInteractionEnabled())
        return;
    if (view.canBecomeFocused())
        out.push_back(&view);
    for (auto& sub : view.subviews()) collectFocusable(*sub, out);
}

/// Controls in the order a reader meets them on screen: line by line from the top, each line
/// from the left. Controls whose middles lie within half the smaller height of each other
/// share a line, so an icon a few points taller than the button beside it still follows it.
std::vector<UIView*> inReadingOrder(std::vector<UIView*> views) {
    struct Place {
        UIView* view;
        float left, middle, height;
    };
    std::vector<Place> places;
    for (UIView* v : views) {
        const platform::Point o = v->originInWindow();
        const float h = v->frame().size.height;
        places.push_back({v, o.x, o.y + h / 2, h});
    }
    // This first sort compares exact middles. The half-height tolerance can't go into the
    // comparator, because "close enough" is not transitive (A near B, B near C, A far from C) and
    // std::stable_sort needs a consistent ordering.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return a.middle != b.middle ? a.middle < b.middle : a.left < b.left;
    });
    std::vector<UIView*> out;
    for (std::size_t first = 0; first < places.size();) {
        const Place& head = places[first];
        std::size_t end = first + 1;
        // Each candidate is measured against the line's first view, not its neighbour, so a gentle
        // staircase of controls can't chain into one line. With a head of middle 20 and height 40,
        // a view of middle 30 and height 24 joins (10 <= 12), but one of middle 34 starts a new
        // line.
        while (end < places.size() &&
               places[end].middle - head.middle <= std::min(head.height, places[end].height) / 2)
            ++end;
        std::stable_sort(places.begin() + long(first), places.begin() + long(end),
                         [](const Place& a, const Place& b) { return a.left < b.left; });
        for (std::size_t i = first; i < end; ++i) out.push_back(places[i].view);
        first = end;
    }
    return out;
}

// Asks the children before the view itself, last child first, and stops at the first that uses the
// key. A hidden view silences its subtree; disabled interaction does not.
bool offerKey(UIView& view, Key key) {
    if (view.isHidden())
        return false;
    // Copies: a handler may take the screen down.
    auto self = view.weak_from_this().lock();
    auto subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (offerKey(**it, key))
            return true;
    return view.unhandledKey(key);
}

}  // namespace

UIWindow::UIWindow(platform::Rect frame) : UIView(frame) {}

void UIWindow::handleEvent(const InputEvent& event) {
    // Holds the window, when a shared_ptr owns it, until the event is done, since handlers called
    // below may release it.
    auto self = weak_from_this().lock();
    if (firstResponder_ && firstResponderRef_.expired())
        setFirstResponder(nullptr);
    switch (event.type) {
        case InputEvent::Type::TouchBegan:
            // A touch puts the keyboard's focus away, as consoles and desktops do, and the
            // hover: a pressed button shows its press, not where the mouse was.
            ringVisible_ = false;
            focused_.reset();
            pointer_.reset();
            // With pointer_ already empty this clears the hover, and it must come before
            // routeTouch so that the control loses its hover before it sees the touch begin.
            updateHover();
            routeTouch(event);
            break;
        case InputEvent::Type::Hover:
            if (platform::rectContainsPoint(bounds(), event.point))
                pointer_ = event.point;
            else
                pointer_.reset();
            updateHover();
            break;
        case InputEvent::Type::TouchMoved:
        case InputEvent::Type::TouchEnded:
        case InputEvent::Type::TouchCancelled:
            routeTouch(event);
            break;
        case InputEvent::Type::Wheel: {
            if (!alerts_.empty())
                break;
            // Starts at the view under the pointer and climbs through its parents until one
            // reports that it used the wheel.
            for (UIView* v = viewAtPoint(event.point); v; v = v->superview())
                if (v->scrollWheel(event.wheelY))
                    break;
            break;
        }
        case InputEvent::Type::Text:
            if (UITextField* field = firstResponder())
                field->insertText(event.text);
            break;
        case InputEvent::Type::KeyDown:
            handleKey(event.key);
            break;
        default:
            break;
    }
}

void UIWindow::routeTouch(const InputEvent& event) {
    UITouch touch;
    touch.id = event.touchId;
    touch.phase = phaseOf(event.type);
    touch.locationInWindow = event.point;

    auto isAlert = [this](const UIView* v) {
        return std::any_of(alerts_.begin(), alerts_.end(),
                           [v](const std::shared_ptr<UIAlertView>& a) { return a.get() == v; });
    };

    if (touch.phase == UITouch::Phase::Began) {
        std::shared_ptr<UIView> target;
        if (!alerts_.empty()) {
            // Modal: only the topmost alert's panel takes touches.
            auto& alert = alerts_.back();
            if (platform::rectContainsPoint(alert->panelFrame(), event.point))
                target = alert;
        } else if (UIView* hit = hitTest(event.point)) {
            target = hit->weak_from_this().lock();
        }
        if (!target)
            return;
        // From here on the touch belongs to this view wherever the finger goes; later phases are
        // not hit-tested again. It is recorded before touchesBegan runs, and a reused id simply
        // replaces its old entry.
        touchOwners_[touch.id] = target;
        touch.view = target.get();
        target->touchesBegan({touch});
        return;
    }

    auto found = touchOwners_.find(touch.id);
    if (found == touchOwners_.end())
        return;
    std::shared_ptr<UIView> owner = found->second.lock();
    bool ends = touch.phase != UITouch::Phase::Moved;
    // The entry is erased before the owner is checked or called, so a finished touch leaves
    // nothing behind even when its view is gone or a handler changes the map.
    if (ends)
        touchOwners_.erase(found);
    if (!owner)
        return;
    touch.view = owner.get();

    // presentAlert lists an alert in alerts_ without adding it as a subview, so alerts are
    // recognised by pointer here, ahead of the window test meant for views in the tree.
    if (isAlert(owner.get())) {
        if (touch.phase == UITouch::Phase::Moved)
            owner->touchesMoved({touch});
        else if (touch.phase == UITouch::Phase::Ended)
            owner->touchesEnded({touch});
        else
            owner->touchesCancelled({touch});
        return;
    }
    if (owner->window() != this)
        return;  // its screen went away meanwhile
    // Moves are dropped, and an ordinary end is delivered as a cancel.
    if (!alerts_.empty()) {
        // An alert came up while the touch was down: the view beneath never sees it end.
        if (ends)
            owner->touchesCancelled({touch});
        return;
    }
    switch (touch.phase) {
        case UITouch::Phase::Moved:
            owner->touchesMoved({touch});
            break;
        case UITouch::Phase::Ended:
            owner->touchesEnded({touch});
            break;
        default:
            owner->touchesCancelled({touch});
            break;
    }
}

void UIWindow::handleKey(Key key) {
    // The top alert is modal: it takes every key, used or not.
    if (!alerts_.empty()) {
        // The copy keeps the alert alive through keyPressed, which may dismiss it and so remove it
        // from alerts_.
        std::shared_ptr<UIAlertView> alert = alerts_.back();
        alert->keyPressed(key);
        return;
    }
    if (UITextField* field = firstResponder()) {
        auto keep = field->weak_from_this().lock();
        if (field->responderKey(key))
            return;
    }
    // The order matters: a focused view gets the arrows first, and only those it declines move the
    // focus.
    if (focusedViewKey(key) || navigationKey(key))
        return;
    offerUnhandledKey(key);
}

bool UIWindow::focusedViewKey(Key key) {
    std::shared_ptr<UIView> focused = focused_.lock();
    // A view that left this window or can no longer take focus is forgotten here, so a navigation
    // key that follows starts again from the first candidate.
    if (focused && (focused->window() != this || !focused->canBecomeFocused())) {
        focused_.reset();
        return false;
    }
    if (!focused || !focused->focusedKey(key))
        return false;
    ringVisible_ = true;
    return true;
}

bool UIWindow::navigationKey(Key key) {
    switch (key) {
        case Key::Tab:
        case Key::Down:
        case Key::Right:
            return moveFocus(+1);
        case Key::ShiftTab:
        case Key::Up:
        case Key::Left:
            return moveFocus(-1);
        case Key::Return:
        case Key::Space:
        case Key::GamepadA: {
            std::shared_ptr<UIView> focused = focused_.lock();
            // With nothing focused, the first press puts the ring on the first candidate and the
            // second press activates it.
            if (!focused)
                return moveFocus(+1);
            // With no ring on screen, a press only shows where the ring stands: the player
            // never presses a control without seeing it chosen first.
            if (ringVisible_)
                focused->activate();
            else
                ringVisible_ = true;
            return true;
        }
        default:
            return false;
    }
}

// Collection starts at the subviews, so the window itself is never a candidate. The list is
// rebuilt on every move and therefore always matches the current tree.
std::vector<UIView*> UIWindow::focusCandidates() {
    std::vector<UIView*> out;
    for (auto& sub : subviews()) collectFocusable(*sub, out);
    return inReadingOrder(std::move(out));
}

bool UIWindow::moveFocus(int direction) {
    auto candidates = focusCandidates();
    if (candidates.empty())
        return false;
    UIView* current = focusedView();
    auto at = std::find(candidates.begin(), candidates.end(), current);
    UIView* next;
    // Nothing focused, or a focused view no longer among the candidates: either direction starts
    // at the first one.
    if (at == candidates.end()) {
        next = candidates.front();
    } else {
        long n = long(candidates.size());
        // Adding n keeps the left side of % from going negative. With four candidates, stepping
        // back from 0 gives (0 - 1 + 4) % 4 = 3, and stepping forward from 3 gives (3 + 1 + 4) % 4
        // = 0.
        long i = ((at - candidates.begin()) + direction + n) % n;
        next = candidates[std::size_t(i)];
    }
    focused_ = next->weak_from_this();
    ringVisible_ = true;
    return true;
}

bool UIWindow::offerUnhandledKey(Key key) {
    auto subviews = this->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (offerKey(**it, key))
            return true;
    return false;
}

void UIWindow::presentAlert(std::shared_ptr<UIAlertView> alert) {
    if (!alert)
        return;
    // Presenting an alert that already shows does nothing; it is not raised to the top.
    if (std::find(alerts_.begin(), alerts_.end(), alert) != alerts_.end())
        return;
    alert->setVisible(true);
    alerts_.push_back(std::move(alert));
    // The screen's ring goes with the dialogue's coming: once it closes, the next press only
    // shows again where the ring stands beneath.
    ringVisible_ = false;
}

void UIWindow::dismissAlert(UIAlertView* alert) {
    auto found =
        std::find_if(alerts_.begin(), alerts_.end(),
                     [alert](const std::shared_ptr<UIAlertView>& a) { return a.get() == alert; });
    if (found == alerts_.end())
        return;
    // Erasing may drop the last other reference, so this copy keeps the alert alive for
    // setVisible. Any showing alert can be dismissed, not just the top one.
    std::shared_ptr<UIAlertView> keep = *found;
    alerts_.erase(found);
    keep->setVisible(false);
}

bool UIWindow::isFocusRingVisible() const {
    return alerts_.empty() ? ringVisible_ : alerts_.back()->showsKeyRing();
}

UIAlertView* UIWindow::topmostAlert() const {
    return alerts_.empty() ? nullptr : alerts_.back().get();
}

void UIWindow::setFirstResponder(UITextField* field) {
    if (field == firstResponder())
        return;
    firstResponder_ = field;
    firstResponderRef_ = field ? field->weak_from_this() : std::weak_ptr<UIView>();
    // The responder is recorded even when no application exists; only the platform's text input is
    // skipped.
    if (!UIApplication::exists())
        return;
    if (field)
        UIApplication::sharedApplication().events().startTextInput();
    else
        UIApplication::sharedApplication().events().stopTextInput();
}

UITextField* UIWindow::firstResponder() const {
    // The raw pointer supplies the UITextField type and the weak one tells whether it may still be
    // used, so the two must be set together.
    return firstResponderRef_.expired() ? nullptr : firstResponder_;
}

void UIWindow::setFocusedView(UIView* view) {
    // Leaves ringVisible_ alone and doesn't test whether the view can take focus; focusedViewKey
    // and drawFocusRing do that when they use it.
    focused_ = view ? view->weak_from_this() : std::weak_ptr<UIView>();
}

UIControl* UIWindow::hoveredControl() const {
    return dynamic_cast<UIControl*>(hovered_.lock().get());
}

void UIWindow::updateHover() {
    UIControl* now = nullptr;
    // Only the hit view itself counts: if it is not a UIControl, nothing is hovered, even when a
    // parent is one.
    if (pointer_ && alerts_.empty())
        now = dynamic_cast<UIControl*>(hitTest(*pointer_));
    if (UIControl* before = hoveredControl(); before && before != now)
        before->setHovered(false);
    hovered_.reset();
    if (now) {
        // Runs on every update, each drawn frame included, even for a control already hovered, so
        // setHovered(true) has to tolerate repetition.
        now->setHovered(true);
        hovered_ = now->weak_from_this();
    }
}

void UIWindow::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    // A screen that changed, or content that scrolled, beneath a pointer standing still.
    updateHover();
    UIView::draw(renderer, superOrigin);
    if (!alerts_.empty()) {
        // Dims the screen once, beneath all the alerts, however many are showing.
        renderer.fillRect(bounds(), kDimColour);
        auto alerts = alerts_;
        for (auto& alert : alerts) alert->drawAlert(renderer);
        // Keyboard and gamepad players see which button a press would take.
        const auto& top = alerts_.back();
        // A negative keyButton means there is no button to mark, and the ring also stays away
        // while a text field is first responder.
        if (top->showsKeyRing() && top->keyButton() >= 0 && !firstResponder()) {
            const platform::Rect b = top->buttonFrame(top->keyButton());
            renderer.strokeRoundedRect(
                platform::makeRect(b.minX() + kAlertRingInset, b.minY() + kAlertRingInset,
                                   b.size.width - 2 * kAlertRingInset,
                                   b.size.height - 2 * kAlertRingInset),
                kAlertRingRadius, kFocusRingWidth, kFocusRingColour);
        }
        return;
    }
    if (ringVisible_)
        drawFocusRing(renderer);
}

void UIWindow::drawFocusRing(platform::Renderer& renderer) {
    UIView* view = focusedView();
    if (!view || view->window() != this || !view->canBecomeFocused())
        return;
    platform::Point o = view->originInWindow();
    platform::Size s = view->frame().size;
    platform::Rect ring{{o.x - kFocusRingGap, o.y - kFocusRingGap},
                        {s.width + 2 * kFocusRingGap, s.height + 2 * kFocusRingGap}};
    // Growing the radius by the gap keeps the ring concentric with the control. A 100 by 40 view
    // gets a 106 by 46 ring of radius min(20, 14) + 3 = 17; at height 20 the radius is 10 + 3 =
    // 13.
    const float radius = std::min(s.height / 2, kFocusRingMaxRadius) + kFocusRingGap;
    renderer.strokeRoundedRect(ring, radius, kFocusRingWidth, kFocusRingColour);
}

}  // namespace views
