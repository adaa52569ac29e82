#pragma once
// A view that takes touches: enabled, highlighted while a touch is down inside it, hovered
// while the mouse rests over it, target actions by event.

#include <functional>
#include <vector>

#include "views/ui_view.h"

namespace views {

enum class UIControlState { Normal, Highlighted, Disabled, Selected };
enum class UIControlEvent { TouchUpInside, ValueChanged };

class UIControl : public UIView {
public:
    using UIView::UIView;
    std::string className() const override { return "UIControl"; }

    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    /// The mouse rests over the control with no button down (the window sets it; never for
    /// touches). A button shows its highlighted picture meanwhile.
    void setHovered(bool h) { hovered_ = h; }
    bool isHovered() const { return hovered_; }

    /// The action receives the control that sent it. Several actions run in the order added.
    void addTarget(std::function<void(UIControl*)> action, UIControlEvent event);
    /// Runs the actions of one event (a held shared_ptr keeps the control alive meanwhile).
    void sendActionsForControlEvents(UIControlEvent event);

    bool takesTouches() const override { return enabled_ && isUserInteractionEnabled(); }
    bool canBecomeFocused() const override;
    void describe(FieldVisitor& out) const override;

protected:
    void setHighlighted(bool h) { highlighted_ = h; }

private:
    bool enabled_ = true;
    bool highlighted_ = false;
    bool hovered_ = false;
    std::vector<std::pair<UIControlEvent, std::function<void(UIControl*)>>> actions_;
};

}  // namespace views
