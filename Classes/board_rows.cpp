/*
 * Builds the table a score screen shows and the cells that fill it. The table is transparent and
 * sits on the fixed frame; a cell is two clear labels side by side, with a button over them when
 * the row can be opened. Nothing is kept here: rows come from the caller's data source.
 */
#include "board_rows.h"

#include "view_screen.h"
#include "views/ui_color.h"
#include "views/ui_label.h"

namespace board_rows {

namespace {

std::shared_ptr<views::UILabel> rowLabel(platform::Rect frame, views::UITextAlignment alignment,
                                         std::string text) {
    auto label = views::UILabel::create(frame);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(views::UIColor::clearColor());
    label->setText(std::move(text));
    label->setFont(views::UIFont::fontWithName("Marker Felt", 22));
    return label;
}

}  // namespace

std::shared_ptr<views::UITableView> table(std::weak_ptr<views::UITableViewDataSource> source,
                                          std::weak_ptr<views::UITableViewDelegate> delegate) {
    auto table = views::UITableView::create(kTableFrame, views::UITableViewStyle::Plain);
    table->setDelegate(std::move(delegate));
    table->setDataSource(std::move(source));
    table->setAutoresizesSubviews(true);
    table->setBackgroundColor(views::UIColor::clearColor());
    table->setContentSize({191, 261});
    return table;
}

std::shared_ptr<views::UITableViewCell> cell(const std::string& name, const std::string& score,
                                             std::function<void(views::UIControl*)> open) {
    auto cell = views::UITableViewCell::create(views::UITableViewCellStyle::Default, "Cell1");
    cell->setSelectionStyle(views::UITableViewCellSelectionStyle::None);
    cell->contentView().addSubview(
        rowLabel({{5, 0}, {125, kRowHeight}}, views::UITextAlignment::Left, name));
    cell->contentView().addSubview(
        rowLabel({{135, 0}, {65, kRowHeight}}, views::UITextAlignment::Center, score));
    // Added after both labels so that it lies over them and takes the touch. Its 200 points reach
    // the right edge of the score label (135 + 65). An empty `open` adds no button, so the row
    // stays plain text.
    if (open)
        cell->contentView().addSubview(
            view_screen::customButton({{0, 0}, {200, kRowHeight}}, "", std::move(open)));
    return cell;
}

}  // namespace board_rows
