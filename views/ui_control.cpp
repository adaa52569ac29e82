#include "views/ui_control.h"

#include "views/ui_window.h"

namespace views {

void UIControl::setEnabled(bool e) {
    enabled_ = e;
    if (!e)
        highlighted_ = false;
}

void UIControl::addTarget(std::function<void(UIControl*)> action, UIControlEvent event) {
    if (action)
        actions_.emplace_back(event, std::move(action));
}

void UIControl::sendActionsForControlEvents(UIControlEvent event) {
    // An action may tear down the whole screen, this control included, or add actions: run
    // a copy of the list and keep the control alive until the last action returns.
    auto self = weak_from_this().lock();
    auto actions = actions_;
    for (auto& [e, action] : actions)
        if (e == event)
            action(this);
}

bool UIControl::canBecomeFocused() const {
    if (!enabled_ || !window())
        return false;
    for (const UIView* v = this; v; v = v->superview())
        if (v->isHidden() || !v->isUserInteractionEnabled())
            return false;
    return true;
}

void UIControl::describe(FieldVisitor& out) const {
    UIView::describe(out);
    out.field("enabled", enabled_);
}

}  // namespace views
