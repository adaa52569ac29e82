#pragma once
// The score board: the recorded names and scores, best first, in a table over the board's
// background, and OK back to the main menu. Reached from the race end after a name was
// entered. A row whose run was kept opens it: to watch it, race its ghost or share it. Beside the
// table, the switch to the world board\'s rows (world_panel.h), whose rows open their runs too.

#include <memory>
#include <string>
#include <vector>

#include "run_choices.h"
#include "view_screen.h"
#include "views/ui_control.h"
#include "views/ui_table_view.h"
#include "views/ui_view.h"
#include "world_panel.h"

class score_screen : public view_screen,
                     public views::UITableViewDataSource,
                     public views::UITableViewDelegate {
public:
    static std::shared_ptr<engine::Scene> scene();

    bool init();

    /// OK: leaves for the main menu.
    void button3Tapped(views::UIControl* sender);
    /// Removes every subview of view from it, in the order of its list of subviews.
    void removeAllSubviewFrom(views::UIView& view);

    // The table's data source and delegate: one section, a row per recorded score, 52 points
    // a row, each row the player's name on the left and the score on the right.
    int numberOfSectionsInTableView(views::UITableView& table) override;
    int numberOfRowsInSection(views::UITableView& table, int section) override;
    float heightForRowAtIndexPath(views::UITableView& table, views::NSIndexPath path) override;
    /// A new cell for every request. The row count follows the score list; a row that has no
    /// name (the lists of a hand-edited file may differ in length) shows an empty name.
    std::shared_ptr<views::UITableViewCell> cellForRowAtIndexPath(views::UITableView& table,
                                                                  views::NSIndexPath path) override;

    std::string className() const override { return "score_screen"; }

private:
    bool pressOk() override;
    void describeScreenFields(engine::NodeFieldVisitor& visitor) const override;

    std::shared_ptr<views::UITableView> homeTable;
    std::vector<std::shared_ptr<const Run>> rowRuns;  // the run behind each row, or null
    std::shared_ptr<run_choices> choices;
    std::shared_ptr<world_panel> world;  // the switch to the world's board, in free space
};
