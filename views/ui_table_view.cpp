#include "views/ui_table_view.h"

namespace views {

UITableViewCell::UITableViewCell(UITableViewCellStyle, std::string reuseIdentifier)
    : content_(std::make_shared<UIView>()), reuse_(std::move(reuseIdentifier)) {}
std::vector<std::string> UITableViewCell::labelTexts() const {
    return {};
}
void UITableViewCell::layoutSubviews() {}
void UITableViewCell::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    UIView::draw(renderer, superOrigin);
}

UITableView::UITableView(platform::Rect frame, UITableViewStyle style)
    : UIScrollView(frame), style_(style) {}
void UITableView::reloadData() {}
void UITableView::layoutIfNeeded() {}
bool UITableView::touchesBegan(const std::vector<UITouch>& touches) {
    return UIScrollView::touchesBegan(touches);
}
void UITableView::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    UIScrollView::draw(renderer, superOrigin);
}
void UITableView::describe(ViewDescriber& out) const {
    UIScrollView::describe(out);
}

}  // namespace views
