// The score board, in the test's own process (the board is reached only from a race's end):
// the table's answers, its cells, lists of different lengths from a hand-edited file, and
// leaving by OK.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menu_screen.h"
#include "score_screen.h"
#include "screens_app.h"
#include "views/ui_label.h"
#include "views/ui_table_view.h"

namespace {

using screens_test::LaunchedGame;
using Rows = std::vector<std::vector<std::string>>;

// Runs the board inside the launched game, so a test can fill the score and name lists through
// app() and read the resulting views directly. The table pointer showBoard returns is not owned:
// it is good only while that board is on screen.
class ScoreBoardScreen : public LaunchedGame {
protected:
    /// Shows the board and returns its table, laid out.
    views::UITableView* showBoard() {
        // show also runs a frame, so the screen before should have taken its views away by the
        // time they are counted below.
        show(score_screen::scene());
        views::UIView* glView = director().openGLView();
        // The function returns a value, so an ASSERT macro cannot be used here. It records the
        // failure and returns null, and callers must check for that before using the table.
        if (glView->subviews().size() != 1) {
            ADD_FAILURE() << "the board's root view is not alone over the engine's view";
            return nullptr;
        }
        // Only direct children of the board's root view are searched; a table nested deeper would
        // be reported as missing.
        for (const auto& view : glView->subviews().front()->subviews()) {
            if (auto* table = dynamic_cast<views::UITableView*>(view.get())) {
                // Laid out here so that the cells exist when rowsOf reads them.
                table->layoutIfNeeded();
                return table;
            }
        }
        ADD_FAILURE() << "no table";
        return nullptr;
    }

    // Turns each visible cell into its label texts, name first and then score. Only visible cells
    // are read, which covers the longest list used here: five rows of 52 points take 260 of the
    // table's 261.
    static Rows rowsOf(const views::UITableView& table) {
        Rows rows;
        for (const auto& cell : table.visibleCells()) rows.push_back(cell->labelTexts());
        return rows;
    }
};

TEST_F(ScoreBoardScreen, RowsPairNameAndScoreAndFollowTheScoreList) {
    // The score list alone sets the number of rows: three scores with one name give three rows,
    // two of them with an empty name, while one score with three names gives a single row.
    const struct {
        const char* what;
        std::vector<std::string> scores;
        std::vector<std::string> names;
        Rows rows;
    } cases[] = {
        {"empty", {}, {}, {}},
        {"one", {"120"}, {"ann"}, {{"ann", "120"}}},
        {"five",
         {"900", "700", "500", "300", "100"},
         {"a", "b", "c", "d", "e"},
         {{"a", "900"}, {"b", "700"}, {"c", "500"}, {"d", "300"}, {"e", "100"}}},
        // Lists of different lengths only come from a hand-edited file.
        {"fewer names", {"900", "500", "100"}, {"ann"}, {{"ann", "900"}, {"", "500"}, {"", "100"}}},
        {"fewer scores", {"900"}, {"ann", "bob", "cy"}, {{"ann", "900"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are set before the scene is created, and each pass replaces the board of the
        // pass before.
        app()->setArrScore(c.scores);
        app()->setArrPlayerName(c.names);
        views::UITableView* table = showBoard();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(rowsOf(*table), c.rows);
    }
}

TEST_F(ScoreBoardScreen, TheTableAndItsCellsAreLaidOutForTheBoard) {
    app()->setArrScore({"900", "500"});
    app()->setArrPlayerName({"a name far too long for its column", "bob"});
    views::UITableView* table = showBoard();
    ASSERT_NE(table, nullptr);
    auto* board = dynamic_cast<score_screen*>(director().runningLayer());
    ASSERT_NE(board, nullptr);

    EXPECT_EQ(table->frame(), (platform::Rect{{85, 186}, {210, 261}}));
    // Two rows need only 2 x 52 = 104 points, yet the content is as tall as the frame, so there is
    // nothing to scroll.
    EXPECT_EQ(table->contentSize(), (platform::Size{191, 261}));
    EXPECT_TRUE(table->backgroundColor().isClear());
    EXPECT_EQ(board->numberOfSectionsInTableView(*table), 1);
    EXPECT_EQ(board->numberOfRowsInSection(*table, 0), 2);
    EXPECT_EQ(board->heightForRowAtIndexPath(*table, {0, 1}), 52);

    // A new cell for every request, never a selected look.
    auto first = board->cellForRowAtIndexPath(*table, {0, 0});
    // The first cell is still held here, so a different pointer means a second cell and not a
    // reused address.
    auto again = board->cellForRowAtIndexPath(*table, {0, 0});
    EXPECT_NE(first, again);
    EXPECT_EQ(first->reuseIdentifier(), "Cell1");
    EXPECT_EQ(first->selectionStyle(), views::UITableViewCellSelectionStyle::None);
    const auto& labels = first->contentView().subviews();
    ASSERT_EQ(labels.size(), 2u);
    const auto* name = dynamic_cast<const views::UILabel*>(labels[0].get());
    const auto* score = dynamic_cast<const views::UILabel*>(labels[1].get());
    ASSERT_TRUE(name && score);
    // The name is cut within its 125 points; the score column starts at 135.
    EXPECT_EQ(name->frame(), (platform::Rect{{5, 0}, {125, 52}}));
    // The name column ends at 5 + 125 = 130, which leaves a gap of 5 points before the scores;
    // these end at 135 + 65 = 200.
    EXPECT_EQ(score->frame(), (platform::Rect{{135, 0}, {65, 52}}));
    EXPECT_EQ(name->textAlignment(), views::UITextAlignment::Left);
    EXPECT_EQ(score->textAlignment(), views::UITextAlignment::Center);
    for (const auto* label : {name, score}) {
        EXPECT_EQ(label->font(), views::UIFont::fontWithName("Marker Felt", 22));
        EXPECT_TRUE(label->backgroundColor().isClear());
    }
    // Asked past the end of both lists (never by the table itself): empty texts.
    EXPECT_EQ(board->cellForRowAtIndexPath(*table, {0, 7})->labelTexts(),
              (std::vector<std::string>{"", ""}));
}

TEST_F(ScoreBoardScreen, OkReturnsToAFreshMenuAndRemovesTheBoard) {
    app()->setArrScore({"900"});
    app()->setArrPlayerName({"ann"});
    std::weak_ptr<views::UIView> table;
    {
        views::UITableView* shown = showBoard();
        ASSERT_NE(shown, nullptr);
        table = shown->weak_from_this();
    }
    tap(38.5f, 433);  // OK at (1.5, 420, 74, 27)
    tap(38.5f, 433);  // a second tap in the same frame finds the board gone
    nextFrame();
    ASSERT_NE(director().runningLayer(), nullptr);
    EXPECT_EQ(director().runningLayer()->className(), "menu_screen");
    EXPECT_TRUE(table.expired());
    ASSERT_EQ(director().openGLView()->subviews().size(), 1u);
    EXPECT_EQ(director().openGLView()->subviews().front()->subviews().size(),
              6u);  // five and the daily race
}

TEST_F(ScoreBoardScreen, RemoveAllSubviewFromEmptiesTheGivenView) {
    show(score_screen::scene());
    auto* board = dynamic_cast<score_screen*>(director().runningLayer());
    ASSERT_NE(board, nullptr);
    // This parent is never added to the screen, so the result depends only on the view passed in.
    auto parent = views::UIView::create({{0, 0}, {10, 10}});
    std::vector<std::shared_ptr<views::UIView>> children;
    // With three children, a loop that stepped forward while the list shrank would leave one
    // behind. The vector keeps them alive after removal, so their superview can still be read.
    for (int i = 0; i < 3; ++i) {
        children.push_back(views::UIView::create({{0, 0}, {1, 1}}));
        parent->addSubview(children.back());
    }
    board->removeAllSubviewFrom(*parent);
    EXPECT_TRUE(parent->subviews().empty());
    for (const auto& child : children) EXPECT_EQ(child->superview(), nullptr);
}

}  // namespace
