/*
 * Shows a world board beside a screen's score table and fetches what the screen needs from the
 * client. addTo makes the views and asks for the rank; a tap on the switch flips bworld, empties
 * the rows and asks for the board, and the answer fills rows_ and reloads the table, which draws
 * them through cell. Opening a row fetches its run, checks that it can be played and hands it to
 * the choices. Answers may come after the screen has gone, so callbacks that touch the panel hold
 * it weakly and look again at its views. Without a client no views are made.
 */
#include "world_panel.h"

#include "board_rows.h"
#include "view_screen.h"
#include "views/ui_color.h"
#include "views/ui_image.h"

namespace {

// The boards' background writes its headers ("NAME", "SCORE") in this lavender.
const views::UIColor kHeaderColor = views::UIColor::colorWithRGBA(169 / 255.0f, 176 / 255.0f, 1, 1);

std::shared_ptr<views::UILabel> panelLabel(platform::Rect frame, views::UIFont font,
                                           views::UIColor color, std::string text) {
    auto label = views::UILabel::create(frame);
    label->setTextAlignment(views::UITextAlignment::Center);
    label->setBackgroundColor(views::UIColor::clearColor());
    label->setTextColor(color);
    label->setFont(std::move(font));
    label->setText(std::move(text));
    return label;
}

/// A run file's run, when this game can play it.
std::shared_ptr<const Run> playableRun(const std::string& bytes, std::string* error) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    DecodedRun decoded = decodeRun(std::span<const std::uint8_t>(data, bytes.size()));
    // A run has to pass two checks, each with its own reason in error: the bytes must decode, and
    // the decoded run must be playable here.
    if (!decoded) {
        *error = decoded.error;
        return nullptr;
    }
    if (std::string why = runPlayableHere(*decoded.run); !why.empty()) {
        *error = why;
        return nullptr;
    }
    return std::make_shared<const Run>(std::move(*decoded.run));
}

}  // namespace

// The rectangles follow the order of Layout's fields, so a field added or moved there must be
// moved here and in kDailyLayout too.
const world_panel::Layout world_panel::kBoardLayout{
    {{2, 190}, {74, 27}}, {{0, 228}, {80, 14}},  {{0, 242}, {80, 28}},
    {{0, 330}, {80, 14}}, {{24, 346}, {32, 32}}, {{85, 199}, {210, 26}},
};

// Differs from kBoardLayout only in the setting's title and icon, both 40 higher (330 to 290, 346
// to 306).
const world_panel::Layout world_panel::kDailyLayout{
    {{2, 190}, {74, 27}}, {{0, 228}, {80, 14}},  {{0, 242}, {80, 28}},
    {{0, 290}, {80, 14}}, {{24, 306}, {32, 32}}, {{85, 199}, {210, 26}},
};

std::shared_ptr<world_panel> world_panel::create(world_board* client, std::string board,
                                                 std::weak_ptr<views::UITableView> table,
                                                 const Layout& layout) {
    // The constructor is private, which rules out make_shared. The panel must be owned by a
    // shared_ptr, or weak_from_this would give callbacks an empty pointer.
    return std::shared_ptr<world_panel>(
        new world_panel(client, std::move(board), std::move(table), layout));
}

void world_panel::addTo(views::UIView& root) {
    if (client_ == nullptr)
        return;
    // The panel owns the buttons and the buttons own these callbacks; a strong pointer here would
    // close a circle and keep them all alive.
    const std::weak_ptr<world_panel> self = weak_from_this();
    btnBoard = view_screen::customButton(layout_.boardSwitch, "world_button.png",
                                         [self](views::UIControl*) {
                                             if (auto panel = self.lock())
                                                 panel->btnBoardTapped();
                                         });
    auto rankTitle = panelLabel(layout_.rankTitle, views::UIFont::boldSystemFontOfSize(10),
                                kHeaderColor, "WORLD RANK");
    lbrank = panelLabel(layout_.rank, views::UIFont::fontWithName("Marker Felt", 20),
                        views::UIColor::whiteColor(), "-");
    auto settingTitle = panelLabel(layout_.settingTitle, views::UIFont::boldSystemFontOfSize(10),
                                   kHeaderColor, "World board");
    btnWorldOn = view_screen::customButton(layout_.setting, "", [self](views::UIControl*) {
        if (auto panel = self.lock())
            panel->btnWorldOnTapped();
    });
    // Over the table's first row, in the rows' own hand and ink.
    lbworld = panelLabel(layout_.status, views::UIFont::fontWithName("Marker Felt", 16),
                         views::UIColor::blackColor(), "");
    lbworld->setHidden(true);
    // Holds every view added, the two titles included, which have no field of their own; clear
    // removes the views through this list.
    parts_ = {btnBoard, rankTitle, lbrank, settingTitle, btnWorldOn, lbworld};
    for (const auto& part : parts_) root.addSubview(part);
    // The setting's button was made without an image and gets its icon here.
    showSwitches();
    fetchRank();
}

void world_panel::clear() {
    for (const auto& part : parts_) part->removeFromSuperview();
    parts_.clear();
    // Late answers test these pointers, so emptying them makes an answer that comes after the
    // screen is left do nothing.
    btnBoard.reset();
    lbrank.reset();
    btnWorldOn.reset();
    lbworld.reset();
}

void world_panel::showSwitches() {
    if (btnBoard) {
        // The button names the board a tap would lead to, not the one shown.
        btnBoard->setBackgroundImage(
            views::UIImage::imageNamed(bworld ? "local_button.png" : "world_button.png"),
            views::UIControlState::Normal);
    }
    if (btnWorldOn) {
        // client_ needs no check here: btnWorldOn exists only when addTo found a client.
        btnWorldOn->setBackgroundImage(
            views::UIImage::imageNamed(client_->on() ? "on_icon.png" : "off_icon.png"),
            views::UIControlState::Normal);
    }
}

void world_panel::btnBoardTapped() {
    if (client_ == nullptr || !btnBoard)
        return;
    bworld = !bworld;
    // Emptied before the reload, so the table shows blank rows instead of an earlier answer while
    // the new one is on its way.
    rows_.clear();
    showSwitches();
    lbworld->setHidden(!bworld);
    reloadTable();
    if (!bworld)
        return;
    lbworld->setText("Loading...");
    const std::weak_ptr<world_panel> self = weak_from_this();
    client_->board(board_, 5, [self](const WorldBoardRows& answer) {
        auto panel = self.lock();
        // The player may have gone back to LOCAL or left the screen meanwhile; the answer is then
        // dropped. After WORLD, LOCAL, WORLD in quick taps two answers may come, both for the same
        // board, and each replaces the rows.
        if (!panel || !panel->bworld || !panel->lbworld)
            return;
        panel->rows_ = answer.entries;
        if (!answer.answered) {
            panel->lbworld->setText("Not reached: try later");
        } else if (answer.entries.empty()) {
            panel->lbworld->setText("No scores yet");
        }
        // The line goes away only when there are rows to show. An answer with no rows keeps it, as
        // does a failed request.
        panel->lbworld->setHidden(answer.answered && !answer.entries.empty());
        panel->reloadTable();
    });
    fetchRank();
}

void world_panel::btnWorldOnTapped() {
    if (client_ == nullptr || !btnWorldOn)
        return;
    client_->setOn(!client_->on());
    showSwitches();
}

std::shared_ptr<views::UITableViewCell> world_panel::cell(int row,
                                                          std::shared_ptr<run_choices> choices) {
    // The table may ask for more rows than have come, above all while rows_ is still empty; those
    // cells are blank.
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return board_rows::cell("", "", nullptr);
    const WorldEntry& entry = rows_[static_cast<std::size_t>(row)];
    // The entry is copied into the callback, because rows_ may be replaced before the cell is
    // tapped.
    return board_rows::cell(entry.name, std::to_string(entry.score),
                            [self = weak_from_this(), entry, choices](views::UIControl*) {
                                if (auto panel = self.lock())
                                    panel->openRun(entry, choices);
                            });
}

void world_panel::openRun(const WorldEntry& entry, std::shared_ptr<run_choices> choices) {
    if (client_ == nullptr || !choices)
        return;
    // Holds the choices weakly, so the download does not keep them alive; if they are gone, the
    // run is dropped without a word. The name is copied because entry is a reference that may not
    // last until the answer.
    client_->run(entry.id, [choices = std::weak_ptr<run_choices>(choices), name = entry.name](
                               std::optional<std::string> bytes, std::string error) {
        auto offer = choices.lock();
        if (!offer)
            return;
        if (!bytes) {
            run_choices::say("World Board", "The run cannot be had: " + error);
            return;
        }
        std::string why;
        auto run = playableRun(*bytes, &why);
        if (!run) {
            run_choices::say("World Board", why);
            return;
        }
        offer->open(std::move(run), name);
    });
}

void world_panel::fetchBestRun(std::function<void(std::shared_ptr<const Run>)> done) {
    if (client_ == nullptr) {
        // Without a client, done is called before this method returns.
        done(nullptr);
        return;
    }
    // The callbacks take the client and not the panel, so the second request still goes out when
    // the panel is gone. The client must be alive when the first answer is handled.
    world_board* client = client_;
    client_->board(board_, 1, [client, done = std::move(done)](const WorldBoardRows& rows) {
        // An unreached server and an empty board look the same to the caller: null, with no
        // reason.
        if (rows.entries.empty()) {
            done(nullptr);
            return;
        }
        client->run(rows.entries.front().id,
                    [done](std::optional<std::string> bytes, const std::string&) {
                        std::string error;
                        done(bytes ? playableRun(*bytes, &error) : nullptr);
                    });
    });
}

// Uses client_ unchecked; both callers have made sure of it first.
void world_panel::fetchRank() {
    const std::weak_ptr<world_panel> self = weak_from_this();
    client_->playerRank(board_, [self](std::optional<std::int64_t> rank) {
        auto panel = self.lock();
        if (panel && panel->lbrank)
            panel->lbrank->setText(rank ? "#" + std::to_string(*rank) : "-");
    });
}

void world_panel::reloadTable() const {
    if (auto table = table_.lock())
        table->reloadData();
}

void world_panel::describe(engine::NodeFieldVisitor& visitor) const {
    visitor.field("bworld", bworld);
    // These views are null before addTo and after clear.
    visitor.field("btnBoard", btnBoard.get());
    visitor.field("lbrank", lbrank.get());
    visitor.field("btnWorldOn", btnWorldOn.get());
    visitor.field("lbworld", lbworld.get());
}
