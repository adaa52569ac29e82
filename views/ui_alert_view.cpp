#include "views/ui_alert_view.h"

#include "views/ui_label.h"

namespace views {

UIAlertView::UIAlertView(std::string title, std::string message, UIAlertViewDelegate* delegate,
                         std::vector<std::string> buttonTitles)
    : title_(std::move(title)),
      message_(std::move(message)),
      delegate_(delegate),
      buttons_(std::move(buttonTitles)) {}
void UIAlertView::show() {
    visible_ = true;
}
void UIAlertView::pressButton(int) {}
platform::Rect UIAlertView::panelFrame() const {
    return frame();
}
bool UIAlertView::touchesBegan(const std::vector<UITouch>&) {
    return true;
}
bool UIAlertView::touchesMoved(const std::vector<UITouch>&) {
    return true;
}
bool UIAlertView::touchesEnded(const std::vector<UITouch>&) {
    return true;
}
bool UIAlertView::touchesCancelled(const std::vector<UITouch>&) {
    return true;
}
platform::Rect UIAlertView::buttonFrame(int) const {
    return {};
}
int UIAlertView::buttonAtPoint(platform::Point) const {
    return -1;
}
void UIAlertView::draw(platform::Renderer&, platform::Point) {}
void UIAlertView::drawAlert(platform::Renderer&) {}
void UIAlertView::describe(ViewDescriber& out) const {
    UIView::describe(out);
}
void UIAlertView::layout() {}
void UIAlertView::dismiss() {}
std::vector<std::string> UIAlertView::messageLines() const {
    return {};
}

}  // namespace views
