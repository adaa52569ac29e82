#include "views/ui_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "views/ui_application.h"

namespace views {

namespace {

constexpr float kLine = 40;               // one wheel line, one arrow key
constexpr double kIndicatorLinger = 0.5;  // seconds the indicator stays after scrolling
constexpr float kIndicatorThickness = 3;
constexpr float kIndicatorInset = 2;
constexpr float kIndicatorMinLength = 20;
// Dark with a light rim, so it shows over light and dark pages alike.
const platform::Color4B kIndicatorColour{0, 0, 0, 130};
const platform::Color4B kIndicatorRim{255, 255, 255, 90};

void drawBar(platform::Renderer& renderer, platform::Rect bar) {
    const float r = std::min(bar.size.width, bar.size.height) / 2;
    renderer.fillRoundedRect(
        {{bar.minX() - 1, bar.minY() - 1}, {bar.size.width + 2, bar.size.height + 2}}, r + 1,
        kIndicatorRim);
    renderer.fillRoundedRect(bar, r, kIndicatorColour);
}

double now() {
    return UIApplication::exists() ? UIApplication::sharedApplication().time() : 0;
}

}  // namespace

UIScrollView::UIScrollView(platform::Rect frame) : UIView(frame) {
    setClipsToBounds(true);
}

void UIScrollView::setContentSize(platform::Size s) {
    explicitContentSize_ = true;
    setComputedContentSize(s);
}

void UIScrollView::setComputedContentSize(platform::Size s) {
    contentSize_ = s;
    setContentOffset(offset_);  // a smaller content may leave the offset beyond its end
}

platform::Point UIScrollView::maximumContentOffset() const {
    const platform::Size f = frame().size;
    return {std::max(0.0f, contentSize_.width - f.width),
            std::max(0.0f, contentSize_.height - f.height)};
}

void UIScrollView::setContentOffset(platform::Point offset) {
    const platform::Point most = maximumContentOffset();
    if (std::isnan(offset.x))
        offset.x = 0;
    if (std::isnan(offset.y))
        offset.y = 0;
    offset_ = {std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
}

bool UIScrollView::scrollTo(platform::Point offset) {
    const platform::Point before = offset_;
    setContentOffset(offset);
    if (offset_ == before)
        return false;
    indicatorUntil_ = now() + kIndicatorLinger;
    return true;
}

platform::Point UIScrollView::contentShift() const {
    return {-offset_.x, -offset_.y};
}

platform::Point UIScrollView::contentOrigin(platform::Point myOrigin) const {
    return {myOrigin.x - offset_.x, myOrigin.y - offset_.y};
}

bool UIScrollView::isShowingVerticalIndicator() const {
    if (!showsV_ || maximumContentOffset().y <= 0)
        return false;
    return dragging_ || now() < indicatorUntil_;
}

bool UIScrollView::touchesBegan(const std::vector<UITouch>& touches) {
    if (touches.empty() || !takesTouches())
        return false;
    dragging_ = true;
    dragTouch_ = touches.front().id;
    dragStart_ = touches.front().locationInWindow;
    offsetAtDragStart_ = offset_;
    return true;
}

bool UIScrollView::touchesMoved(const std::vector<UITouch>& touches) {
    for (const UITouch& t : touches) {
        if (!dragging_ || t.id != dragTouch_)
            continue;
        // The content follows the finger, like a phone: drag up to see further down. The
        // clamp keeps a page as wide as the frame from moving sideways at all.
        scrollTo({offsetAtDragStart_.x - (t.locationInWindow.x - dragStart_.x),
                  offsetAtDragStart_.y - (t.locationInWindow.y - dragStart_.y)});
        return true;
    }
    return false;
}

bool UIScrollView::touchesEnded(const std::vector<UITouch>& touches) {
    if (!dragging_)
        return false;
    touchesMoved(touches);
    dragging_ = false;
    dragTouch_ = -1;
    indicatorUntil_ = std::max(indicatorUntil_, now() + kIndicatorLinger);
    return true;
}

bool UIScrollView::touchesCancelled(const std::vector<UITouch>&) {
    if (!dragging_)
        return false;
    dragging_ = false;
    dragTouch_ = -1;
    return true;
}

bool UIScrollView::scrollWheel(float lines) {
    if (!scrollEnabled_ || !isUserInteractionEnabled())
        return false;
    // Positive lines turn the wheel away from the user: back towards the top.
    return scrollTo({offset_.x, offset_.y - lines * kLine});
}

bool UIScrollView::canBecomeFocused() const {
    if (!scrollEnabled_ || !window() || maximumContentOffset().y <= 0)
        return false;
    for (const UIView* v = this; v; v = v->superview())
        if (v->isHidden() || !v->isUserInteractionEnabled())
            return false;
    return true;
}

bool UIScrollView::focusedKey(platform::Key key) {
    if (!scrollEnabled_)
        return false;
    const float page = std::max(kLine, frame().size.height - kLine);
    float y = offset_.y;
    switch (key) {
        case platform::Key::Up:
            y -= kLine;
            break;
        case platform::Key::Down:
            y += kLine;
            break;
        case platform::Key::PageUp:
            y -= page;
            break;
        case platform::Key::PageDown:
            y += page;
            break;
        case platform::Key::Home:
            y = 0;
            break;
        case platform::Key::End:
            y = maximumContentOffset().y;
            break;
        default:
            return UIView::focusedKey(key);
    }
    scrollTo({offset_.x, y});
    return true;
}

void UIScrollView::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    if (isHidden())
        return;
    const platform::Point t = transform();
    const platform::Point myOrigin{superOrigin.x + frame().origin.x + t.x,
                                   superOrigin.y + frame().origin.y + t.y};
    // The content never shows outside the frame, whatever the base class does with
    // clipsToBounds.
    renderer.pushClip({myOrigin, frame().size});
    UIView::draw(renderer, superOrigin);
    renderer.popClip();
    drawIndicators(renderer, myOrigin);
    if (!dragging_ && now() < indicatorUntil_)
        requestFrameAt(indicatorUntil_);  // the indicators go then
}

void UIScrollView::drawIndicators(platform::Renderer& renderer, platform::Point myOrigin) const {
    const platform::Size f = frame().size;
    if (isShowingVerticalIndicator()) {
        const float track = f.height - 2 * kIndicatorInset;
        const float length = std::max(kIndicatorMinLength,
                                      track * f.height / std::max(f.height, contentSize_.height));
        const float most = maximumContentOffset().y;
        const float y = most > 0 ? (track - length) * offset_.y / most : 0;
        drawBar(renderer, {{myOrigin.x + f.width - kIndicatorInset - kIndicatorThickness,
                            myOrigin.y + kIndicatorInset + y},
                           {kIndicatorThickness, length}});
    }
    const bool showH =
        showsH_ && maximumContentOffset().x > 0 && (dragging_ || now() < indicatorUntil_);
    if (showH) {
        const float track = f.width - 2 * kIndicatorInset;
        const float length =
            std::max(kIndicatorMinLength, track * f.width / std::max(f.width, contentSize_.width));
        const float most = maximumContentOffset().x;
        const float x = most > 0 ? (track - length) * offset_.x / most : 0;
        drawBar(renderer, {{myOrigin.x + kIndicatorInset + x,
                            myOrigin.y + f.height - kIndicatorInset - kIndicatorThickness},
                           {length, kIndicatorThickness}});
    }
}

void UIScrollView::describe(ViewDescriber& out) const {
    UIView::describe(out);
    out.key("contentSize", contentSize_);
    out.key("contentOffset", offset_);
}

}  // namespace views
