// The score board's table: frame (85, 186, 210, 261), content size set to (191, 261), rows of
// 52 points, each cell a name label and a score label in its content view.
#include <gmock/gmock.h>

#include "core_headless_app.h"
#include "views/ui_label.h"
#include "views/ui_table_view.h"
#include "widget_dump_recorder.h"

namespace views_test {
namespace {

using views::NSIndexPath;
using views::UILabel;
using views::UITableView;
using views::UITableViewCell;
using views::UITableViewCellSelectionStyle;
using views::UITableViewCellStyle;
using views::UITableViewStyle;

/// Answers like the score board and remembers what it was asked.
class Board : public views::UITableViewDataSource, public views::UITableViewDelegate {
public:
    // Parallel lists indexed by row. The row count comes from scores, so names must be at least as
    // long.
    std::vector<std::string> names, scores;
    // Questions in the order they were asked, which lets a test check both how often and in what
    // sequence the table calls.
    std::vector<std::string> calls;
    float height = 52;

    int numberOfRowsInSection(UITableView&, int section) override {
        calls.push_back("rows " + std::to_string(section));
        return int(scores.size());
    }
    float heightForRowAtIndexPath(UITableView&, NSIndexPath p) override {
        calls.push_back("height " + std::to_string(p.row));
        return height;
    }
    // Makes a new cell on each call. The name label ends at x 130 and the score label starts at
    // 135, leaving the gap that the background test samples. The name is added first, and the
    // label texts are expected in that order.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, NSIndexPath p) override {
        calls.push_back("cell " + std::to_string(p.row));
        auto cell = UITableViewCell::create(UITableViewCellStyle::Default, "Cell1");
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        auto name = UILabel::create({{5, 0}, {125, 52}});
        name->setText(names[std::size_t(p.row)]);
        cell->contentView().addSubview(name);
        auto score = UILabel::create({{135, 0}, {65, 52}});
        score->setText(scores[std::size_t(p.row)]);
        cell->contentView().addSubview(score);
        return cell;
    }
};

// Puts a table of three rows over the fixture's bottom view without drawing it, so a test can
// still change the board before the first load.
class TableViewTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        table_ = UITableView::create({{85, 186}, {210, 261}}, UITableViewStyle::Plain);
        // The table does not keep the board alive; board_ has to hold it for as long as answers
        // are wanted.
        table_->setDelegate(board_);
        table_->setDataSource(board_);
        table_->setBackgroundColor(views::UIColor::clearColor());
        bottom_->addSubview(table_);
        board_->names = {"Ann", "Bo", "Zoë"};
        board_->scores = {"900", "500", "20"};
    }

    std::shared_ptr<UITableView> table_;
    std::shared_ptr<Board> board_ = std::make_shared<Board>();
};

// Drawing twice shows that the answers are kept: the second pass must add no calls. Within the
// load, a row's height is asked just before its cell.
TEST_F(TableViewTest, AsksForRowsOnceAndStacksCellsTopToBottom) {
    EXPECT_TRUE(board_->calls.empty()) << "nothing is asked before the table is first shown";
    drawAndRead();
    drawAndRead();
    EXPECT_THAT(board_->calls, ::testing::ElementsAre("rows 0", "height 0", "cell 0", "height 1",
                                                      "cell 1", "height 2", "cell 2"));
    const auto& cells = table_->visibleCells();
    ASSERT_EQ(cells.size(), 3u);
    // The tops are running sums of the heights before them: 0, 52 and 104. The width is the
    // table's 210, whatever the labels inside need.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(cells[std::size_t(r)]->frame(), platform::makeRect(0, 52.f * r, 210, 52));
        EXPECT_EQ(cells[std::size_t(r)]->contentView().frame(), platform::makeRect(0, 0, 210, 52))
            << "the content view fills its cell";
        EXPECT_EQ(cells[std::size_t(r)]->superview(), table_.get());
    }
    // No content size set: the rows' sum.
    EXPECT_EQ(table_->contentSize(), (platform::Size{210, 156}));
}

TEST_F(TableViewTest, DumpListsEachRowsLabelsAndKeepsTheSetContentSize) {
    table_->setContentSize({191, 261});
    DumpRecorder d = dumpOf(*table_);  // the dump may come before any drawing
    EXPECT_EQ(d.get<DumpRecorder::Rows>("rows"),
              (DumpRecorder::Rows{{"Ann", "900"}, {"Bo", "500"}, {"Zoë", "20"}}));
    // The size set by hand wins over the 210 by 156 that the three rows would give.
    EXPECT_EQ(d.get<platform::Size>("contentSize"), (platform::Size{191, 261}));
    EXPECT_EQ(d.get<platform::Point>("contentOffset"), (platform::Point{0, 0}));
}

TEST_F(TableViewTest, FiveRowsFitWithoutScrollingAndTappingARowDoesNothing) {
    board_->names = {"a", "b", "c", "d", "e"};
    board_->scores = {"5", "4", "3", "2", "1"};
    table_->setContentSize({191, 261});
    drawAndRead();
    // Taken after the first load, so a call added later can only come from the touches.
    const auto before = board_->calls;
    down(150, 200);
    move(150, 100);  // a drag cannot scroll: 260 points of rows fit in 261
    up(150, 100);
    // This is 114 points down the table, inside row 2, which covers 104 to 156.
    tap(150, 300);
    EXPECT_EQ(table_->contentOffset(), (platform::Point{0, 0}));
    EXPECT_EQ(board_->calls, before) << "no row is reloaded or selected";
    EXPECT_EQ(bottom_->phases, "") << "the table keeps its touches";
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndReplacesTheCells) {
    drawAndRead();
    board_->names.push_back("Dee");
    board_->scores.push_back("10");
    board_->calls.clear();
    table_->reloadData();
    // The log was cleared before the reload, so its first entry shows that the count is asked
    // anew. No drawing is needed between reloadData and reading the cells.
    EXPECT_EQ(board_->calls.front(), "rows 0");
    ASSERT_EQ(table_->visibleCells().size(), 4u);
    // Four and not seven: the three earlier cells must be taken out as the new ones go in.
    EXPECT_EQ(table_->subviews().size(), 4u) << "the old cells left the table";
    EXPECT_EQ(table_->visibleCells()[3]->labelTexts(), (std::vector<std::string>{"Dee", "10"}));
}

TEST_F(TableViewTest, AGoneDelegateGivesDefaultRowsAndAGoneDataSourceNoRows) {
    std::weak_ptr<Board> gone = board_;
    // A copy of the board serves as data source, so the rows outlive the delegate and the two
    // losses can be tested one after the other.
    auto source = std::make_shared<Board>(*board_);
    table_->setDataSource(source);
    board_.reset();  // the delegate's screen is destroyed
    // Expiry here proves that the table holds no owning reference to its delegate.
    ASSERT_TRUE(gone.expired());
    drawAndRead();
    ASSERT_EQ(table_->visibleCells().size(), 3u);
    // The top of row 1 equals the height of row 0. The source's own height of 52 is not used,
    // because heights are asked of the delegate.
    EXPECT_EQ(table_->visibleCells()[1]->frame().origin.y, 44) << "the default row height";

    source.reset();
    table_->reloadData();
    drawAndRead();
    EXPECT_TRUE(table_->visibleCells().empty());
}

/// A data source that answers badly: a negative count, no cell, a nonsense height.
class Careless : public views::UITableViewDataSource, public views::UITableViewDelegate {
public:
    // A negative count has to be treated as no rows at all.
    int rows = -3;
    int numberOfRowsInSection(UITableView&, int) override { return rows; }
    float heightForRowAtIndexPath(UITableView&, NSIndexPath p) override {
        // Row 0 gets a negative height and the others a usable one, so the test can see whether
        // the bad height shifts the row after it.
        return p.row == 0 ? -10.f : 30.f;
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, NSIndexPath) override {
        return nullptr;
    }
};

TEST_F(TableViewTest, BadAnswersGiveEmptyRowsRatherThanACrash) {
    auto careless = std::make_shared<Careless>();
    table_->setDataSource(careless);
    table_->setDelegate(careless);
    table_->reloadData();
    EXPECT_TRUE(table_->visibleCells().empty());
    careless->rows = 2;
    table_->reloadData();
    drawAndRead();
    // Both rows exist although no cell was returned for them; they are empty cells without labels.
    ASSERT_EQ(table_->visibleCells().size(), 2u);
    EXPECT_EQ(table_->visibleCells()[0]->frame().size.height, 0);
    // The -10 counts as 0, so row 1 starts at 0 and not above the table's top.
    EXPECT_EQ(table_->visibleCells()[1]->frame().origin.y, 0);
    EXPECT_EQ(dumpOf(*table_).get<DumpRecorder::Rows>("rows"), (DumpRecorder::Rows{{}, {}}));
}

TEST_F(TableViewTest, CellsLetTheBackgroundShowThrough) {
    auto backdrop = views::UIView::create({{0, 0}, {320, 480}});
    backdrop->setBackgroundColor(views::UIColor::colorWithRGBA(0, 0, 1, 1));
    // Added after the table, the backdrop would cover it, which is why the table is added once
    // more.
    bottom_->addSubview(backdrop);
    bottom_->addSubview(table_);  // back on top
    auto pixels = drawAndRead();
    // Between the two labels of row 0 (x 130..135 in the cell) and below the last row.
    platform::Color4B between = at(pixels, 85 + 132, 186 + 26);
    // The three rows end at y 342 and the table at 447, so 386 is inside the table but past its
    // cells.
    platform::Color4B below = at(pixels, 85 + 100, 186 + 200);
    EXPECT_GT(between.b, 200);
    EXPECT_GT(below.b, 200);
}

}  // namespace
}  // namespace views_test
