#pragma once
// The daily race's screen, reached from the main menu: today's date (UTC), the streak of days
// in a row played, the day's five best races on this machine (a row with a run opens it: to
// watch it, race its ghost or share it), RACE for today's race and OK back to the menu.

#include <cstdint>
#include <memory>
#include <string>

#include "daily_store.h"
#include "run_choices.h"
#include "view_screen.h"
#include "views/ui_label.h"
#include "views/ui_table_view.h"
#include "world_panel.h"

class daily_screen : public view_screen,
                     public views::UITableViewDataSource,
                     public views::UITableViewDelegate {
public:
    static std::shared_ptr<engine::Scene> scene();

    /// Builds the screen from DailyRace.txt and the clock's UTC day.
    bool init();

    /// RACE: today's race, on the day's seed, with the ghost of the day's best run when
    /// ghosts are on: this machine's best, or the world's while its board is shown.
    void btnRaceTapped(views::UIControl* sender);
    /// OK: back to the main menu.
    void btnOkTapped(views::UIControl* sender);

    int numberOfRowsInSection(views::UITableView& table, int section) override;
    float heightForRowAtIndexPath(views::UITableView& table, views::NSIndexPath path) override;
    std::shared_ptr<views::UITableViewCell> cellForRowAtIndexPath(views::UITableView& table,
                                                                  views::NSIndexPath path) override;

    std::string className() const override { return "daily_screen"; }

private:
    bool pressOk() override;
    void describeScreenFields(engine::NodeFieldVisitor& visitor) const override;

    std::shared_ptr<views::UITableView> homeTable;
    std::shared_ptr<views::UILabel> lbdate;
    std::shared_ptr<views::UILabel> lbstreak;
    std::shared_ptr<run_choices> choices;
    std::shared_ptr<world_panel> world;  // the day's world board, beside the table
    DailyRecord record;
    std::int64_t today = 0;
};
