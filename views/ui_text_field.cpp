#include "views/ui_text_field.h"

#include "views/ui_window.h"

namespace views {

UITextField::~UITextField() = default;
bool UITextField::becomeFirstResponder() {
    return false;
}
bool UITextField::resignFirstResponder() {
    return true;
}
bool UITextField::isFirstResponder() const {
    return false;
}
void UITextField::insertText(const std::string& utf8) {
    text_ += utf8;
}
void UITextField::deleteBackward() {}
void UITextField::returnPressed() {}
bool UITextField::focusedKey(platform::Key) {
    return false;
}
bool UITextField::touchesBegan(const std::vector<UITouch>&) {
    return true;
}
bool UITextField::touchesEnded(const std::vector<UITouch>&) {
    return true;
}
void UITextField::drawSelf(platform::Renderer&, platform::Point) {}
void UITextField::describe(ViewDescriber& out) const {
    UIControl::describe(out);
}
bool UITextField::isShowingClearButton() const {
    return false;
}
platform::Rect UITextField::clearButtonFrame() const {
    return {};
}
void UITextField::takePendingFirstResponder() {}
UIWindow* UITextField::hostWindow() const {
    return nullptr;
}
std::string UITextField::visibleTail(float, float) const {
    return text_;
}

}  // namespace views
