#pragma once
// A row of a score table (the score board's and the daily race's): the name on the left, the
// score on the right, in the board's hand-written font; a row with a run behind it is also a
// button over the whole row that opens that run.

#include <functional>
#include <memory>
#include <string>

#include "views/ui_control.h"
#include "views/ui_table_view.h"

namespace board_rows {

/// Every row is this tall; five fill the table without scrolling.
inline constexpr float kRowHeight = 52;
/// The rows' table, over the board's background picture.
inline constexpr platform::Rect kTableFrame{{85, 186}, {210, 261}};

/// A table of the boards' look over `source` and `delegate` (the screen).
std::shared_ptr<views::UITableView> table(std::weak_ptr<views::UITableViewDataSource> source,
                                          std::weak_ptr<views::UITableViewDelegate> delegate);

/// A new cell for one row. With `open`, a clear button over the row calls it on touch up
/// inside (and takes the focus ring from the keys, like any button); without, the row does
/// nothing when tapped.
std::shared_ptr<views::UITableViewCell> cell(const std::string& name, const std::string& score,
                                             std::function<void(views::UIControl*)> open);

}  // namespace board_rows
