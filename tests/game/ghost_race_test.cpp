// A race against a shared run's ghost, in the real binary: opened with --open (a run file, or a
// file holding its link), the ghost's car drives beside the race and changes nothing of it:
// every dump equals the dump of the same race with ghosts switched off, apart from the
// ghost's own node. Damaged, oversized and foreign shared runs say so and start nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/plist.h"
#include "run_file.h"
#include "run_share.h"
#include "support/run_game.h"

namespace {

using testgame::GameDir;
using testgame::runGame;

// Steps count from the race scene's first frame (about 2.6 s into the process here), and the
// race starts about four seconds into its scene. Tilted right from 5 s of the scene, left from
// 6.7 s; lost by crashes at 22 s.
Run ghostRun() {
    Run run;
    run.seed = 4242;
    run.name = "Ann";
    run.tilts = {{0, 0.0f}, {5 * 60, 0.3f}, {400, -0.3f}};
    run.outcome = {50, 22 * 60, RaceEnd::Crashes};
    return run;
}

std::string bytesText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

void ghostsOff(const GameDir& dir) {
    platform::PlistValue root = platform::PlistValue::makeDict();
    root.set("ghosts", platform::PlistValue::makeString("NO"));
    testgame::writeText(dir.data() / "DailyRace.txt", platform::toPlistXml(root));
}

// The menu offers the shared run over itself; its first button races the ghost.
constexpr const char* kRaceTheGhost =
    "at 2.5 dump offer.json\n"
    "at 2.6 alert-button 0\n"
    "at 6 dump start.json\n"
    "at 9 dump tilted.json\n"
    "at 15 dump back.json\n"
    "at 25 dump after.json\n"
    "after 0 kill\n";

testgame::GameRun raceOpened(const GameDir& dir, const std::string& fileText) {
    testgame::writeText(dir.path("shared.vrun"), fileText);
    testgame::RunOptions options;
    options.extraArgs = {"--open", dir.path("shared.vrun").string()};
    return runGame(dir, kRaceTheGhost, options);
}

nlohmann::json dumpOf(const GameDir& dir, const std::string& name) {
    return nlohmann::json::parse(testgame::readText(dir.path(name)));
}

TEST(GhostRace, TheGhostDrivesItsRunAndLeavesTheRaceAlone) {
    GameDir withGhost, without;
    const std::string file = bytesText(encodeRun(ghostRun()));
    ghostsOff(without);
    const auto a = raceOpened(withGhost, file);
    const auto b = raceOpened(without, file);
    ASSERT_EQ(a.status, 0) << testgame::describe(a);
    ASSERT_EQ(b.status, 0) << testgame::describe(b);

    std::vector<float> ghostX;
    for (const char* name : {"start.json", "tilted.json", "back.json", "after.json"}) {
        SCOPED_TRACE(name);
        nlohmann::json ghost = dumpOf(withGhost, name);
        const nlohmann::json plain = dumpOf(without, name);
        ASSERT_EQ(ghost["scene"], "HelloWorld");
        auto& nodes = ghost["nodes"];
        if (std::string(name) == "after.json") {
            // Its run was lost by crashes at 22 s: its car is gone with it.
            EXPECT_EQ(nodes.size(), plain["nodes"].size());
        } else {
            ASSERT_EQ(nodes.size(), plain["nodes"].size() + 1);
            const nlohmann::json car = nodes.back();
            EXPECT_EQ(car["kind"], "sprite");
            EXPECT_EQ(car["image"], "car1.png");
            EXPECT_EQ(car["pos"][1], 60);
            ghostX.push_back(car["pos"][0].get<float>());
            nodes.erase(nodes.size() - 1);
        }
        EXPECT_EQ(ghost, plain) << "the ghost changed the race";
    }
    ASSERT_EQ(ghostX.size(), 3u);
    EXPECT_EQ(ghostX[0], 160) << "held in the middle before the start";
    EXPECT_GT(ghostX[1], 180) << "tilted right";
    EXPECT_EQ(ghostX[2], 20) << "and left, to the edge";
}

TEST(GhostRace, AGhostCanComeFromALinkAndBadSharedRunsSaySoAndStartNothing) {
    const std::vector<std::uint8_t> bytes = encodeRun(ghostRun());
    const std::string link = run_share::shareLink(bytes);
    std::string newerFormat = bytesText(bytes);
    newerFormat[4] = static_cast<char>(kRunFormatVersion + 1);  // the format's number
    ::Run otherRace = ghostRun();
    otherRace.simulationVersion = kSimulationVersion + 1;
    std::string tampered = link;
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    const struct {
        const char* what;
        std::string file;
        const char* says;  // nullptr: the ghost race is offered
    } cases[] = {
        {"a link in a text file", "https://example.org/index.html" + link.substr(10) + "\n",
         nullptr},
        {"a link cut short", link.substr(0, link.size() - 41), "damaged"},
        {"a tampered link", tampered, "damaged"},
        {"a truncated file", bytesText(bytes).substr(0, bytes.size() - 3), "damaged"},
        {"larger than 64 KB", "VRUN" + std::string(70000, 'x'), "64 KB"},
        {"a newer format", newerFormat, "newer version"},
        {"another version of the race", bytesText(encodeRun(otherRace)), "another version"},
        {"a link to something else", "#run=aGVsbG8gd29ybGQ", "not a run"},
        {"not a link at all", "hello", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        testgame::writeText(dir.path("shared.vrun"), c.file);
        testgame::RunOptions options;
        options.extraArgs = {"--open", dir.path("shared.vrun").string()};
        const auto run = runGame(dir,
                                 "at 2.5 dump offer.json\nat 2.6 alert-button 0\n"
                                 "at 3 dump next.json\nafter 0 kill\n",
                                 options);
        ASSERT_EQ(run.status, 0) << testgame::describe(run);
        const nlohmann::json offer = dumpOf(dir, "offer.json");
        std::string alertText;
        for (const auto& view : offer["views"])
            if (view["class"] == "UIAlertView")
                alertText =
                    view["title"].get<std::string>() + ": " + view["message"].get<std::string>();
        const std::string next = dumpOf(dir, "next.json")["scene"];
        if (c.says == nullptr) {
            EXPECT_NE(alertText.find("Ann scored 50"), std::string::npos) << alertText;
            EXPECT_EQ(next, "HelloWorld");
        } else {
            EXPECT_NE(alertText.find(c.says), std::string::npos) << alertText;
            EXPECT_EQ(next, "menu_screen") << "nothing else happens";
        }
    }
}

}  // namespace
