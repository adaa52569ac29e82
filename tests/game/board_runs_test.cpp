// A score board row with a run behind it, in the real binary: tapped, it offers the run; Watch
// plays it, Share writes it to Shared/ in the Documents folder as a run file that reads back as
// the row's race.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_file.h"
#include "support/json.h"
#include "support/run_game.h"

namespace {

using testgame::GameDir;
using testjson::Json;

// PLAY, no steering: lost in under a minute; YES, a name, OK: the score board with one row.
constexpr const char* kRaceToTheBoard =
    "at 2.5 tap 129.5 104\n"
    "at 61 alert-button 0\n"
    "at 62 text Zed\n"
    "at 63 alert-button 0\n"
    "at 63.5 tap 150 212\n"  // the first row
    "at 63.8 dump offer.json\n";

std::vector<const Json*> alertsIn(const Json& dump) {
    std::vector<const Json*> out;
    for (const Json& view : dump["views"].items())
        if (view["class"].str() == "UIAlertView")
            out.push_back(&view);
    return out;
}

TEST(BoardRuns, ARowWithARunOffersItAndWatchPlaysIt) {
    GameDir dir;
    const auto run = testgame::runGame(dir, std::string(kRaceToTheBoard) +
                                                "at 64 alert-button 0\nat 64.2 dump watch.json\n"
                                                "after 0 kill\n");
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const Json offer = dir.dump("offer.json");
    EXPECT_EQ(offer["scene"].str(), "score_screen");
    const auto alerts = alertsIn(offer);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ((*alerts[0])["title"].str(), "Zed");
    std::vector<std::string> buttons;
    for (const Json& b : (*alerts[0])["buttons"].items()) buttons.push_back(b.str());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Watch", "Race Ghost", "Share", "Cancel"}));
    const Json watch = dir.dump("watch.json");
    EXPECT_EQ(watch["scene"].str(), "HelloWorld");
    EXPECT_EQ(watch["fields"]["score"].number(), 0) << "the run plays from its start";
}

TEST(BoardRuns, ShareKeepsTheRowsRunAsAFileBesideTheStore) {
    GameDir dir;
    const auto run = testgame::runGame(dir, std::string(kRaceToTheBoard) +
                                                "at 64 alert-button 2\nat 64.2 dump shared.json\n"
                                                "after 0 kill\n");
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const Json shared = dir.dump("shared.json");
    const auto alerts = alertsIn(shared);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE((*alerts[0])["message"].str().find("on the clipboard"), std::string::npos);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.data() / "Shared"))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string bytes = testgame::readText(files[0]);
    const DecodedRun decoded =
        decodeRun(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.run->name, "Zed");
    EXPECT_NE((*alerts[0])["message"].str().find(files[0].filename().string()), std::string::npos)
        << "the message names the file";
}

}  // namespace
