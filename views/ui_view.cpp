/*
 * Keeps the tree of views and walks it to draw, to find the view under a point and to find the
 * window. A parent owns its children, while a child points back with a raw pointer, so adding,
 * removing and destroying must update both sides together. Drawing, hit-testing and originInWindow
 * place a child by the same sum of parent origin, contentShift, frame origin and transform. A
 * change to that sum in one of them must be made in the others, or touches miss what is drawn.
 */
#include "views/ui_view.h"

#include <algorithm>

#include "views/ui_window.h"

namespace views {

namespace {

platform::Point add(platform::Point a, platform::Point b) {
    return {a.x + b.x, a.y + b.y};
}

}  // namespace

UIView::UIView(platform::Rect frame) : frame_(frame) {}

UIView::~UIView() {
    // Subviews someone else still holds must not point back at a dead superview.
    for (auto& sub : subviews_) sub->superview_ = nullptr;
}

platform::Point UIView::originInWindow() const {
    platform::Point own = add(frame_.origin, transform_);
    // A root window is itself the origin of window coordinates, so its frame and transform are
    // left out; any other root counts its own.
    if (!superview_)
        return dynamic_cast<const UIWindow*>(this) ? platform::Point{} : own;
    return add(add(superview_->originInWindow(), superview_->contentShift()), own);
}

void UIView::addSubview(std::shared_ptr<UIView> view) {
    if (!view || view.get() == this)
        return;
    // Leaving the old parent first keeps a view in one list only. Adding it again to the same
    // parent therefore moves it to the top.
    view->removeFromSuperview();
    view->superview_ = this;
    subviews_.push_back(std::move(view));
}

void UIView::removeFromSuperview() {
    if (!superview_)
        return;
    // The superview may hold the last reference: stay alive until this call is done.
    auto self = weak_from_this().lock();
    auto& siblings = superview_->subviews_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::shared_ptr<UIView>& v) { return v.get() == this; });
    superview_ = nullptr;
    if (it != siblings.end())
        siblings.erase(it);
}

UIWindow* UIView::window() const {
    const UIView* v = this;
    while (v->superview_) v = v->superview_;
    return dynamic_cast<UIWindow*>(const_cast<UIView*>(v));
}

void UIView::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    if (hidden_)
        return;
    platform::Point origin = add(add(superOrigin, frame_.origin), transform_);
    platform::Rect rect{origin, frame_.size};
    if (!background_.isClear())
        renderer.fillRect(rect, background_.toColor4B());
    drawSelf(renderer, origin);
    if (subviews_.empty())
        return;
    // Pushed after drawSelf, so the clip limits the subviews but not the view's own drawing.
    if (clips_)
        renderer.pushClip(rect);
    // A copy: drawing must not be upset by a view list that changes underneath.
    auto subviews = subviews_;
    platform::Point inner = add(origin, contentShift());
    for (auto& sub : subviews) sub->draw(renderer, inner);
    if (clips_)
        renderer.popClip();
}

void UIView::drawSelf(platform::Renderer&, platform::Point) {}

UIView* UIView::hitTestFrom(platform::Point p, platform::Point origin, bool takersOnly) {
    if (hidden_ || !userInteraction_)
        return nullptr;
    // Tested before the subviews, so a part of a subview outside its parent cannot be hit, even
    // where it is drawn.
    if (!platform::rectContainsPoint({origin, frame_.size}, p))
        return nullptr;
    platform::Point inner = add(origin, contentShift());
    // Goes backwards because later subviews are drawn on top.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        UIView& sub = **it;
        platform::Point subOrigin = add(add(inner, sub.frame_.origin), sub.transform_);
        if (UIView* hit = sub.hitTestFrom(p, subOrigin, takersOnly))
            return hit;
    }
    // Null sends the caller's loop on to the sibling beneath.
    if (takersOnly && !takesTouches())
        return nullptr;
    return this;
}

UIView* UIView::hitTest(platform::Point windowPoint) {
    return hitTestFrom(windowPoint, originInWindow(), true);
}

UIView* UIView::viewAtPoint(platform::Point windowPoint) {
    return hitTestFrom(windowPoint, originInWindow(), false);
}

bool UIView::touchesBegan(const std::vector<UITouch>&) {
    return false;
}
bool UIView::touchesMoved(const std::vector<UITouch>&) {
    return false;
}
bool UIView::touchesEnded(const std::vector<UITouch>&) {
    return false;
}
bool UIView::touchesCancelled(const std::vector<UITouch>&) {
    return false;
}
bool UIView::scrollWheel(float) {
    return false;
}
bool UIView::focusedKey(platform::Key) {
    return false;
}

void UIView::describe(FieldVisitor& out) const {
    out.field("tag", double(tag_));
    out.field("userInteraction", userInteraction_);
    out.field("hidden", hidden_);
}

}  // namespace views
