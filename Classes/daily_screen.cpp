/*
 * Shows one UTC day's race from a record read once when the screen is built. The table's rows come
 * from that record or from the world panel, and each table callback asks the panel afresh which
 * board is showing. Tapping a row that has a run opens it through the shared chooser, and RACE
 * builds a plan for the same day; both leave through leaveFor.
 */
#include "daily_screen.h"

#include "board_rows.h"
#include "daily_race.h"
#include "race_plan.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"
#include "views/ui_color.h"
#include "views/ui_image.h"
#include "views/ui_image_view.h"

namespace {

std::shared_ptr<views::UILabel> infoLabel(platform::Rect frame, std::string text) {
    auto label = views::UILabel::create(frame);
    label->setBackgroundColor(views::UIColor::clearColor());
    label->setTextColor(views::UIColor::whiteColor());
    label->setFont(views::UIFont::fontWithName("Marker Felt", 15));
    label->setText(std::move(text));
    return label;
}

std::string streakText(int days) {
    if (days <= 0)
        return "Streak: none yet";
    return "Streak: " + std::to_string(days) + (days == 1 ? " day" : " days in a row");
}

}  // namespace

std::shared_ptr<engine::Scene> daily_screen::scene() {
    return engine::Scene::withLayer<daily_screen>();
}

bool daily_screen::init() {
    attachViews();
    // Read once and kept: a screen left open past midnight goes on showing, and racing, the day it
    // was opened on.
    today = race_plan::today();
    record = daily_store(race_plan::documentsFolder()).load();
    // Only the copy in memory is emptied; the file is not touched here. The streak and the ghost
    // setting are kept, as they outlast the day.
    if (record.board.day != today)
        record.board = {today, {}};  // yesterday's board is not today's

    myview->addSubview(views::UIImageView::create({{0, 0}, {320, 480}},
                                                  views::UIImage::imageNamed("daily_bg.png")));
    // The seed is shown so that players (and tests) can see everyone races the same one.
    const daily_race::CivilDate date = daily_race::civilFromDays(today);
    lbdate = infoLabel({{90, 120}, {220, 24}}, daily_race::dateText(date) + " UTC, seed " +
                                                   std::to_string(daily_race::dailySeed(date)));
    myview->addSubview(lbdate);
    lbstreak = infoLabel({{90, 144}, {220, 24}},
                         streakText(daily_race::streakShown(record.streak, today)));
    myview->addSubview(lbstreak);

    myview->addSubview(customButton({{1.5f, 380}, {74, 27}}, "race_button.png",
                                    [this](views::UIControl* sender) { btnRaceTapped(sender); }));
    myview->addSubview(customButton({{1.5f, 420}, {74, 27}}, "ok_button.png",
                                    [this](views::UIControl* sender) { btnOkTapped(sender); }));

    choices = run_choices::create(
        [this](std::function<std::shared_ptr<engine::Scene>()> next) { leaveFor(next); });
    // Passed as weak pointers because the screen owns the table; an owning pointer back would keep
    // both alive for good.
    homeTable = board_rows::table(weakAs<views::UITableViewDataSource>(),
                                  weakAs<views::UITableViewDelegate>());
    myview->addSubview(homeTable);

    // Needs homeTable, so it comes after the table. The board's name carries the date, for example
    // "daily/2027-02-03", which gives each day a board of its own.
    world = world_panel::create(app != nullptr ? app->worldBoard() : nullptr,
                                "daily/" + daily_race::dateText(date), homeTable,
                                world_panel::kDailyLayout);
    world->addTo(*myview);
    return true;
}

void daily_screen::btnRaceTapped(views::UIControl*) {
    if (!myview)
        return;
    // Made before any fetch, so both ways out race the same day, and the plan's own ghost is there
    // to fall back on.
    RacePlan plan = race_plan::dailyRace(today, record);
    if (world && world->showsWorld() && race_plan::ghostsOn()) {
        // Against the world's best run of the day, once it is here (without it, this
        // machine's best).
        world->fetchBestRun([self = weakAs<daily_screen>(), plan](std::shared_ptr<const Run> run) {
            auto screen = self.lock();
            if (!screen || !screen->myview)
                return;
            RacePlan against = plan;
            // A ghost makes sense only on the traffic it was driven in, so a run with another
            // seed, or no run at all, leaves the plan's ghost in place.
            if (run && plan.seed && run->seed == *plan.seed)
                against.ghost = std::move(run);
            screen->leaveFor([against] { return race_plan::raceScene(against); });
        });
        return;
    }
    leaveFor([plan] { return race_plan::raceScene(plan); });
}

void daily_screen::btnOkTapped(views::UIControl*) {
    if (!myview)
        return;
    homeTable.reset();
    world->clear();
    leaveForMenu();
}

bool daily_screen::pressOk() {
    btnOkTapped(nullptr);
    return true;
}

int daily_screen::numberOfRowsInSection(views::UITableView&, int) {
    // Must pick the board by the same test as cellForRowAtIndexPath, or the count would come from
    // one board and the cells from the other.
    if (world && world->showsWorld())
        return static_cast<int>(world->worldRows().size());
    return static_cast<int>(record.board.entries.size());
}

float daily_screen::heightForRowAtIndexPath(views::UITableView&, views::NSIndexPath) {
    return board_rows::kRowHeight;
}

std::shared_ptr<views::UITableViewCell> daily_screen::cellForRowAtIndexPath(
    views::UITableView&, views::NSIndexPath path) {
    if (world && world->showsWorld())
        return world->cell(path.row, choices);
    // A row outside the board gets a blank cell. The negative test comes first because the cast
    // would turn -1 into a huge number.
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= record.board.entries.size())
        return board_rows::cell("", "", nullptr);
    const daily_race::BoardEntry& entry = record.board.entries[static_cast<std::size_t>(path.row)];
    std::function<void(views::UIControl*)> open;
    if (!entry.run.empty()) {
        // Copies the run and the name, since `entry` refers into the record and the tap comes long
        // after this call.
        open = [this, run = entry.run, name = entry.name](views::UIControl*) {
            if (choices)
                choices->open(race_plan::runsFolder() / run, name);
        };
    }
    return board_rows::cell(entry.name, std::to_string(entry.score), std::move(open));
}

void daily_screen::describeScreenFields(engine::NodeFieldVisitor& visitor) const {
    visitor.field("homeTable", homeTable.get());
    visitor.field("lbdate", lbdate.get());
    visitor.field("lbstreak", lbstreak.get());
    if (world)
        world->describe(visitor);
}
