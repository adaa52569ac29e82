#include "views/ui_table_view.h"

#include <cmath>

namespace views {

namespace {

void collectLabelTexts(const UIView& view, std::vector<std::string>& out) {
    for (const auto& sub : view.subviews()) {
        if (const auto* label = dynamic_cast<const UILabel*>(sub.get()))
            out.push_back(label->text());
        collectLabelTexts(*sub, out);
    }
}

}  // namespace

// --- UITableViewCell ----------------------------------------------------------------------

UITableViewCell::UITableViewCell(UITableViewCellStyle, std::string reuseIdentifier)
    : UIView(platform::makeRect(0, 0, platform::kScreenWidth, 44)),
      content_(std::make_shared<UIView>(platform::makeRect(0, 0, platform::kScreenWidth, 44))),
      reuse_(std::move(reuseIdentifier)) {
    // The cell's own background stays clear, so whatever lies behind the table shows through.
    addSubview(content_);
}

std::vector<std::string> UITableViewCell::labelTexts() const {
    std::vector<std::string> texts;
    collectLabelTexts(*content_, texts);
    return texts;
}

void UITableViewCell::layoutSubviews() {
    content_->setFrame(bounds());
}

void UITableViewCell::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    layoutSubviews();
    UIView::draw(renderer, superOrigin);
}

// --- UITableView --------------------------------------------------------------------------

UITableView::UITableView(platform::Rect frame, UITableViewStyle style)
    : UIScrollView(frame), style_(style) {}

void UITableView::reloadData() {
    for (const auto& cell : cells_) cell->removeFromSuperview();
    cells_.clear();
    laidOut_ = false;
    layoutIfNeeded();
}

void UITableView::layoutIfNeeded() {
    const auto source = source_.lock();
    if (laidOut_ || !source)
        return;
    laidOut_ = true;
    // The data source may be asked while a cell is made; keep this alive meanwhile.
    const auto keepAlive = weak_from_this().lock();
    const auto delegate = delegate_.lock();
    const int rows = std::max(0, source->numberOfRowsInSection(*this, 0));
    const float width = frame().size.width;
    float y = 0;
    for (int row = 0; row < rows; ++row) {
        const NSIndexPath path{0, row};
        float height = delegate ? delegate->heightForRowAtIndexPath(*this, path) : 44;
        if (!(height >= 0) || std::isinf(height))
            height = 0;
        std::shared_ptr<UITableViewCell> cell = source->cellForRowAtIndexPath(*this, path);
        if (!cell)
            cell = UITableViewCell::create(UITableViewCellStyle::Default, "");
        cell->setFrame(platform::makeRect(0, y, width, height));
        cell->layoutSubviews();
        addSubview(cell);
        cells_.push_back(std::move(cell));
        y += height;
    }
    // A content size the screen set wins over the rows' sum.
    if (!hasExplicitContentSize())
        setComputedContentSize({width, y});
}

bool UITableView::touchesBegan(const std::vector<UITouch>& touches) {
    layoutIfNeeded();
    // Rows are never selected: a touch only ever scrolls.
    return UIScrollView::touchesBegan(touches);
}

void UITableView::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    layoutIfNeeded();
    UIScrollView::draw(renderer, superOrigin);
}

void UITableView::describe(FieldVisitor& out) const {
    // The dump may be the first to look at the table; laying out only fills in what the
    // first draw would have. The table is never really const (the window owns it).
    const_cast<UITableView*>(this)->layoutIfNeeded();
    UIScrollView::describe(out);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(cells_.size());
    for (const auto& cell : cells_) rows.push_back(cell->labelTexts());
    out.field("rows", rows);
}

}  // namespace views
