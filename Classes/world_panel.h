#pragma once
// The world board's part of a score table's screen (the score board, the daily race): a
// switch between this machine's board and the world's (WORLD / LOCAL), the player's world
// rank, the "World board" setting (whether recorded scores are sent), and while the world's
// rows are shown, a line saying they are coming or cannot be had. The screen's own table
// shows the world's rows while the panel says so; the panel reloads it when they come.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/field_visitor.h"
#include "run_choices.h"
#include "views/ui_button.h"
#include "views/ui_label.h"
#include "views/ui_table_view.h"
#include "views/ui_view.h"
#include "world_board.h"

class world_panel : public std::enable_shared_from_this<world_panel> {
public:
    /// Where the panel's parts go on its screen.
    struct Layout {
        platform::Rect boardSwitch;  // WORLD / LOCAL
        platform::Rect rankTitle;
        platform::Rect rank;
        platform::Rect settingTitle;
        platform::Rect setting;  // the on / off icon
        platform::Rect status;   // over the table
    };
    /// In the free left column of the boards' background, beside the table.
    static const Layout kBoardLayout;
    /// The same column on the daily race's screen, above its RACE button.
    static const Layout kDailyLayout;

    /// The panel of board ("all" or "daily/YYYY-MM-DD") over the world board's client (none:
    /// the panel shows nothing). The rows go to table.
    static std::shared_ptr<world_panel> create(world_board* client, std::string board,
                                               std::weak_ptr<views::UITableView> table,
                                               const Layout& layout = kBoardLayout);

    /// Adds the panel's views to the screen's root view.
    void addTo(views::UIView& root);
    /// Lets go of its views (the screen is being left).
    void clear();

    /// Whether the table shows the world's rows, and those rows (best first).
    bool showsWorld() const { return bworld; }
    const std::vector<WorldEntry>& worldRows() const { return rows_; }

    /// WORLD / LOCAL: shows the other board.
    void btnBoardTapped();
    /// The setting's icon: the world board on or off.
    void btnWorldOnTapped();
    /// The table's cell for world row `row`: its name and score, opening its run (openRun).
    std::shared_ptr<views::UITableViewCell> cell(int row, std::shared_ptr<run_choices> choices);
    /// A world row was opened: its run is fetched, then offered by choices (watch, race its
    /// ghost, share); a run that cannot be had or played says why.
    void openRun(const WorldEntry& entry, std::shared_ptr<run_choices> choices);

    /// Fetches the run of the world board's best row (shown or not yet: the board is asked),
    /// then calls done with it, or with null when there is none or it cannot be had or played.
    void fetchBestRun(std::function<void(std::shared_ptr<const Run>)> done);

    /// The panel's fields for the state dump.
    void describe(engine::NodeFieldVisitor& visitor) const;

private:
    world_panel(world_board* client, std::string board, std::weak_ptr<views::UITableView> table,
                const Layout& layout)
        : client_(client), board_(std::move(board)), table_(std::move(table)), layout_(layout) {}
    void showSwitches();
    void fetchRank();
    void reloadTable() const;

    world_board* client_;
    std::string board_;
    std::weak_ptr<views::UITableView> table_;
    Layout layout_;
    std::vector<WorldEntry> rows_;
    bool bworld = false;

    std::shared_ptr<views::UIButton> btnBoard;
    std::shared_ptr<views::UILabel> lbrank;
    std::shared_ptr<views::UIButton> btnWorldOn;
    std::shared_ptr<views::UILabel> lbworld;
    std::vector<std::shared_ptr<views::UIView>> parts_;
};
