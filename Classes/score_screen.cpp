/*
 * Shows the recorded scores in a table, which the world panel can switch over to the world's rows.
 * init looks up the run behind each recorded row once, and the table's callbacks then answer from
 * those runs, the application's two lists and the panel. A tap on a row that has a run hands the
 * run to choices, and OK lets go of the table before leaving for the menu.
 */
#include "score_screen.h"

#include <vector>

#include "board_rows.h"
#include "race_plan.h"
#include "run_shelf.h"
#include "vantrelAppDelegate.h"
#include "views/ui_color.h"
#include "views/ui_image.h"
#include "views/ui_image_view.h"
#include "views/ui_label.h"

namespace {

// Entry row of list, or an empty text past its end.
std::string entryAt(const std::vector<std::string>& list, int row) {
    // With five scores and four names, row 4 of the names is past the end and reads as empty text.
    if (row < 0 || static_cast<std::size_t>(row) >= list.size())
        return {};
    return list[static_cast<std::size_t>(row)];
}

}  // namespace

std::shared_ptr<engine::Scene> score_screen::scene() {
    return engine::Scene::withLayer<score_screen>();
}

bool score_screen::init() {
    attachViews();
    myview->addSubview(views::UIImageView::create(platform::kScreenBounds,
                                                  views::UIImage::imageNamed("socrebg4.png")));
    myview->addSubview(customButton({{1.5f, 420}, {74, 27}}, "ok_button.png",
                                    [this](views::UIControl* sender) { button3Tapped(sender); }));

    // The runs behind the rows, found once: a row with one opens it.
    if (app != nullptr) {
        // Each boardRun call lists and decodes the board's run files again, so this work is done
        // here and not whenever a cell is asked for.
        const RunShelf shelf(race_plan::documentsFolder());
        for (std::size_t row = 0; row < app->arrScore().size(); ++row) {
            auto run = shelf.boardRun(app->arrScore(), app->arrPlayerName(), row);
            // A row without a run still gets a null entry, so that an index into rowRuns is the
            // row's number.
            rowRuns.push_back(run ? std::make_shared<const Run>(std::move(*run)) : nullptr);
        }
    }
    choices = run_choices::create(
        [this](std::function<std::shared_ptr<engine::Scene>()> next) { leaveFor(next); });
    homeTable = board_rows::table(weakAs<views::UITableViewDataSource>(),
                                  weakAs<views::UITableViewDelegate>());
    myview->addSubview(homeTable);

    // The panel takes the table, so it is made after it; until then world is null, which the row
    // callbacks test for.
    world = world_panel::create(app != nullptr ? app->worldBoard() : nullptr, "all", homeTable);
    world->addTo(*myview);
    return true;
}

void score_screen::button3Tapped(views::UIControl*) {
    if (!myview)
        return;
    homeTable.reset();
    world->clear();
    leaveForMenu();
}

void score_screen::removeAllSubviewFrom(views::UIView& view) {
    // A copy: each removal shortens the view's own list.
    const std::vector<std::shared_ptr<views::UIView>> subviews = view.subviews();
    for (const auto& subview : subviews) subview->removeFromSuperview();
}

int score_screen::numberOfSectionsInTableView(views::UITableView&) {
    return 1;
}

int score_screen::numberOfRowsInSection(views::UITableView&, int) {
    // cellForRowAtIndexPath makes the same test, so that the count and the cells come from the
    // same board.
    if (world && world->showsWorld())
        return static_cast<int>(world->worldRows().size());
    return app != nullptr ? static_cast<int>(app->arrScore().size()) : 0;
}

float score_screen::heightForRowAtIndexPath(views::UITableView&, views::NSIndexPath) {
    return board_rows::kRowHeight;
}

std::shared_ptr<views::UITableViewCell> score_screen::cellForRowAtIndexPath(
    views::UITableView&, views::NSIndexPath path) {
    if (world && world->showsWorld())
        return world->cell(path.row, choices);
    const std::string name = app != nullptr ? entryAt(app->arrPlayerName(), path.row) : "";
    const std::string score = app != nullptr ? entryAt(app->arrScore(), path.row) : "";
    std::function<void(views::UIControl*)> open;
    // rowRuns is filled only in init while the row count follows the current score list, so the
    // index is checked against rowRuns itself.
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < rowRuns.size() &&
        rowRuns[static_cast<std::size_t>(path.row)]) {
        // The closure holds its own share of the run and a copy of the name, so neither depends on
        // the lists after the cell is made.
        open = [this, run = rowRuns[static_cast<std::size_t>(path.row)], name](views::UIControl*) {
            if (choices)
                choices->open(run, name);
        };
    }
    return board_rows::cell(name, score, std::move(open));
}

bool score_screen::pressOk() {
    button3Tapped(nullptr);
    return true;
}

void score_screen::describeScreenFields(engine::NodeFieldVisitor& visitor) const {
    visitor.field("homeTable", homeTable.get());
    if (world)
        world->describe(visitor);
}
