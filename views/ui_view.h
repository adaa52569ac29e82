#pragma once
// The base of every widget. Views are owned by std::shared_ptr; a superview owns its
// subviews, later ones drawing over earlier ones. Frames are (x, y, width, height) in points
// in the superview's coordinates, origin top left, y down.
//
// Touches go to the topmost view under the point that takes touches (a control whose user
// interaction is on, and whose ancestors' is on too); plain views and image views pass them
// on to what lies beneath. The view that took a touch's beginning gets its moves and end.

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/input_event.h"
#include "platform/renderer.h"
#include "views/field_visitor.h"
#include "views/ui_color.h"
#include "views/ui_touch.h"

namespace views {

class UIWindow;

/// What the state dump writes of a view, beyond class, frame and children.

class UIView : public std::enable_shared_from_this<UIView> {
public:
    explicit UIView(platform::Rect frame = {});
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    static std::shared_ptr<UIView> create(platform::Rect frame) {
        return std::make_shared<UIView>(frame);
    }
    virtual std::string className() const { return "UIView"; }

    // --- geometry -------------------------------------------------------------------------
    void setFrame(platform::Rect frame) { frame_ = frame; }
    platform::Rect frame() const { return frame_; }
    platform::Rect bounds() const { return {{0, 0}, frame_.size}; }
    /// A translation applied when drawing and hit-testing (CGAffineTransformMakeTranslation).
    void setTransform(platform::Point translation) { transform_ = translation; }
    platform::Point transform() const { return transform_; }
    /// The view's top left in window coordinates.
    platform::Point originInWindow() const;
    /// How far the subviews are shifted from where their frames say (a scroll view returns
    /// minus its content offset). Drawing, hit-testing and originInWindow all apply it.
    virtual platform::Point contentShift() const { return {}; }

    // --- hierarchy ------------------------------------------------------------------------
    void addSubview(std::shared_ptr<UIView> view);
    /// Safe to call on a view with no superview, and from inside its own handlers.
    void removeFromSuperview();
    UIView* superview() const { return superview_; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    /// The window this view is in, or null.
    UIWindow* window() const;

    // --- state ----------------------------------------------------------------------------
    void setUserInteractionEnabled(bool e) { userInteraction_ = e; }
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setHidden(bool h) { hidden_ = h; }
    bool isHidden() const { return hidden_; }
    void setBackgroundColor(UIColor c) { background_ = c; }
    UIColor backgroundColor() const { return background_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setOpaque(bool o) { opaque_ = o; }
    bool isOpaque() const { return opaque_; }
    void setAutoresizesSubviews(bool a) { autoresizes_ = a; }
    bool autoresizesSubviews() const { return autoresizes_; }
    /// Whether the view draws its subviews only inside its bounds.
    void setClipsToBounds(bool c) { clips_ = c; }
    bool clipsToBounds() const { return clips_; }

    // --- drawing --------------------------------------------------------------------------
    /// Draws background, self, then subviews. origin is the superview's top left in window
    /// points.
    virtual void draw(platform::Renderer& renderer, platform::Point superOrigin);
    virtual void drawSelf(platform::Renderer& renderer, platform::Point origin);

    // --- touches --------------------------------------------------------------------------
    /// Controls return true (while enabled); plain views false, so touches pass beneath.
    virtual bool takesTouches() const { return false; }
    /// The topmost descendant (or this) under the window point that takes touches, or null.
    /// Hidden views and views with user interaction off hide their whole subtree.
    UIView* hitTest(platform::Point windowPoint);
    /// The deepest visible, interactive view under the window point (this included), whether
    /// or not it takes touches; null when the point is outside.
    UIView* viewAtPoint(platform::Point windowPoint);
    /// Return true when handled.
    virtual bool touchesBegan(const std::vector<UITouch>& touches);
    virtual bool touchesMoved(const std::vector<UITouch>& touches);
    virtual bool touchesEnded(const std::vector<UITouch>& touches);
    virtual bool touchesCancelled(const std::vector<UITouch>& touches);
    /// The mouse wheel over the view; true when it scrolled.
    virtual bool scrollWheel(float lines);

    // --- keyboard and gamepad -------------------------------------------------------------
    /// Whether the focus ring may rest here (enabled, visible, interactive controls).
    virtual bool canBecomeFocused() const { return false; }
    /// Enter, Space or the gamepad's A on the focused view.
    virtual void activate() {}
    /// Keys for the focused view (a slider takes Left/Right, a scroll view Up/Down/Page);
    /// true when used.
    virtual bool focusedKey(platform::Key key);
    /// The text field that is first responder takes typed text.
    virtual bool isFirstResponder() const { return false; }
    /// A key that neither the focused view nor the window used (Escape, the gamepad's B, ...),
    /// offered to every view from the top down until one returns true. The engine's view
    /// hands it to the running layer.
    virtual bool unhandledKey(platform::Key /*key*/) { return false; }

    // --- state dump -----------------------------------------------------------------------
    /// Writes the class's own dump keys ("tag", "image", "enabled", ...).
    virtual void describe(FieldVisitor& out) const;

private:
    UIView* hitTestFrom(platform::Point windowPoint, platform::Point origin, bool takersOnly);

    platform::Rect frame_;
    platform::Point transform_;
    UIView* superview_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
    bool userInteraction_ = true;
    bool hidden_ = false;
    bool opaque_ = false;
    bool autoresizes_ = false;
    bool clips_ = false;
    int tag_ = 0;
    UIColor background_ = UIColor::clearColor();
};

}  // namespace views
