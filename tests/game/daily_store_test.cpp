// DailyRace.txt in a real temporary folder: what is written reads back, two copies of the game
// changing it in turn keep each other's races, an unreadable file is kept aside before it is
// replaced, and a run named in the file never leads out of the runs folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "daily_store.h"
#include "platform/plist.h"
#include "support/run_game.h"

namespace {

using testgame::GameDir;

TEST(DailyStore, WhatIsWrittenReadsBackUnderTheDocumentedKeys) {
    GameDir dir;
    const daily_store store(dir.data());
    EXPECT_TRUE(store.load().ghosts) << "ghosts are on until switched off";
    ASSERT_TRUE(store.update([](DailyRecord& r) {
        daily_race::recordOnBoard(r.board, 20820, {420, "ann", "run-1.vrun"});
        daily_race::recordOnBoard(r.board, 20820, {77, "bob", ""});
        r.streak = daily_race::streakAfterPlaying(r.streak, 20820);
        r.ghosts = false;
    }));
    const DailyRecord back = store.load();
    EXPECT_EQ(back.board.day, 20820);
    ASSERT_EQ(back.board.entries.size(), 2u);
    EXPECT_EQ(back.board.entries[0], (daily_race::BoardEntry{420, "ann", "run-1.vrun"}));
    EXPECT_EQ(back.board.entries[1], (daily_race::BoardEntry{77, "bob", ""}));
    EXPECT_EQ(back.streak, (daily_race::Streak{20820, 1}));
    EXPECT_FALSE(back.ghosts);

    const auto root = platform::parsePlist(testgame::readText(dir.data() / "DailyRace.txt"));
    ASSERT_TRUE(root && root->isDict());
    EXPECT_EQ(root->find("day")->string, "2027-01-02");
    EXPECT_EQ(root->find("streakDay")->string, "2027-01-02");
    EXPECT_EQ(root->find("ghosts")->string, "NO");
    EXPECT_EQ(root->find("scores")->array.at(0).string, "420");
    EXPECT_EQ(root->find("runs")->array.at(0).string, "run-1.vrun");
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "DailyRace.txt")) << "only in its folder";
}

TEST(DailyStore, TwoCopiesChangingItInTurnKeepEachOthersRaces) {
    GameDir dir;
    const daily_store first(dir.data());
    const daily_store second(dir.data());
    // Each copy loaded the (empty) file before either wrote: an update starts from what the
    // file holds by then, not from what the copy loaded.
    const DailyRecord seenByFirst = first.load();
    const DailyRecord seenBySecond = second.load();
    ASSERT_TRUE(first.update([](DailyRecord& r) {
        daily_race::recordOnBoard(r.board, 5, {100, "first", ""});
    }));
    ASSERT_TRUE(second.update([](DailyRecord& r) {
        daily_race::recordOnBoard(r.board, 5, {200, "second", ""});
    }));
    const DailyRecord both = first.load();
    ASSERT_EQ(both.board.entries.size(), 2u);
    EXPECT_EQ(both.board.entries[0].name, "second");
    EXPECT_EQ(both.board.entries[1].name, "first");
    EXPECT_TRUE(seenByFirst.board.entries.empty() && seenBySecond.board.entries.empty());
}

TEST(DailyStore, AnUnreadableFileIsKeptAsideAndBadRunNamesAreDropped) {
    GameDir dir;
    const std::filesystem::path file = dir.data() / "DailyRace.txt";
    testgame::writeText(file, "not a property list");
    const daily_store store(dir.data());
    EXPECT_TRUE(store.load().board.entries.empty());
    ASSERT_TRUE(store.update([](DailyRecord& r) { r.ghosts = false; }));
    EXPECT_EQ(testgame::readText(dir.data() / "DailyRace.txt.unreadable"), "not a property list");
    EXPECT_FALSE(store.load().ghosts);

    // A hand-edited file naming runs outside the runs folder: those rows keep no run.
    platform::PlistValue root = platform::PlistValue::makeDict();
    root.set("day", platform::PlistValue::makeString("2027-01-02"));
    std::vector<platform::PlistValue> scores, runs;
    for (const char* run : {"../SelectedColor.txt", "/etc/passwd", ".hidden", "fine.vrun"}) {
        scores.push_back(platform::PlistValue::makeString("1"));
        runs.push_back(platform::PlistValue::makeString(run));
    }
    root.set("scores", platform::PlistValue::makeArray(scores));
    root.set("runs", platform::PlistValue::makeArray(runs));
    testgame::writeText(file, platform::toPlistXml(root));
    const DailyRecord record = store.load();
    ASSERT_EQ(record.board.entries.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(record.board.entries[i].run, "") << i;
    EXPECT_EQ(record.board.entries[3].run, "fine.vrun");
}

TEST(DailyStore, WithoutAFolderNothingIsSaved) {
    const daily_store store{std::filesystem::path()};
    EXPECT_FALSE(store.update([](DailyRecord& r) { r.ghosts = false; }));
    EXPECT_TRUE(store.load().ghosts);
}

}  // namespace
