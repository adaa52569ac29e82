#include "views/ui_scroll_view.h"

namespace views {

UIScrollView::UIScrollView(platform::Rect frame) : UIView(frame) {}
void UIScrollView::setContentSize(platform::Size s) {
    contentSize_ = s;
    explicitContentSize_ = true;
}
void UIScrollView::setComputedContentSize(platform::Size s) {
    contentSize_ = s;
}
void UIScrollView::setContentOffset(platform::Point offset) {
    offset_ = offset;
}
bool UIScrollView::isShowingVerticalIndicator() const {
    return false;
}
platform::Point UIScrollView::maximumContentOffset() const {
    return {};
}
bool UIScrollView::touchesBegan(const std::vector<UITouch>&) {
    return true;
}
bool UIScrollView::touchesMoved(const std::vector<UITouch>&) {
    return true;
}
bool UIScrollView::touchesEnded(const std::vector<UITouch>&) {
    return true;
}
bool UIScrollView::touchesCancelled(const std::vector<UITouch>&) {
    return true;
}
bool UIScrollView::scrollWheel(float) {
    return false;
}
bool UIScrollView::canBecomeFocused() const {
    return false;
}
bool UIScrollView::focusedKey(platform::Key) {
    return false;
}
void UIScrollView::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    UIView::draw(renderer, superOrigin);
}
void UIScrollView::describe(ViewDescriber& out) const {
    UIView::describe(out);
}
platform::Point UIScrollView::contentOrigin(platform::Point myOrigin) const {
    return myOrigin;
}
bool UIScrollView::scrollTo(platform::Point) {
    return false;
}
void UIScrollView::drawIndicators(platform::Renderer&, platform::Point) const {}

}  // namespace views
