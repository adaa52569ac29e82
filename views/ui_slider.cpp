#include "views/ui_slider.h"

namespace views {

void UISlider::setValue(float v) {
    value_ = v;
}
float UISlider::value() const {
    return value_;
}
void UISlider::setMinimumTrackImage(std::shared_ptr<UIImage> image, UIControlState) {
    minTrack_ = std::move(image);
}
void UISlider::setMaximumTrackImage(std::shared_ptr<UIImage> image, UIControlState) {
    maxTrack_ = std::move(image);
}
void UISlider::setThumbImage(std::shared_ptr<UIImage> image, UIControlState) {
    thumb_ = std::move(image);
}
bool UISlider::touchesBegan(const std::vector<UITouch>&) {
    return true;
}
bool UISlider::touchesMoved(const std::vector<UITouch>&) {
    return true;
}
bool UISlider::touchesEnded(const std::vector<UITouch>&) {
    return true;
}
bool UISlider::touchesCancelled(const std::vector<UITouch>&) {
    return true;
}
bool UISlider::focusedKey(platform::Key) {
    return false;
}
void UISlider::drawSelf(platform::Renderer&, platform::Point) {}
void UISlider::describe(ViewDescriber& out) const {
    UIControl::describe(out);
}
platform::Size UISlider::thumbSize() const {
    return {28, 28};
}
float UISlider::thumbCenterXInWindow() const {
    return 0;
}
void UISlider::trackTo(const UITouch&, bool) {}
bool UISlider::changeValue(float) {
    return false;
}

}  // namespace views
