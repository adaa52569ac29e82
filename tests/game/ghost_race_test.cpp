// A race against a shared run's ghost, in the real binary. A race is played and recorded; its
// run opened with --open (a run file, or a file holding its link) is watched, left, and its
// ghost raced: the ghost's car stands where the recorded race's car stood at every step, and
// changes nothing of the race (every dump equals the dump of the same race with ghosts
// switched off, apart from the ghost's own node). Damaged, oversized and foreign shared runs
// say so and start nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/plist.h"
#include "run_file.h"
#include "run_share.h"
#include "support/run_game.h"

namespace {

using testgame::GameDir;
using testgame::runGame;

std::string bytesText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

nlohmann::json dumpOf(const GameDir& dir, const std::string& name) {
    return nlohmann::json::parse(testgame::readText(dir.path(name)));
}

void ghostsOff(const GameDir& dir) {
    platform::PlistValue root = platform::PlistValue::makeDict();
    root.set("ghosts", platform::PlistValue::makeString("NO"));
    testgame::writeText(dir.data() / "DailyRace.txt", platform::toPlistXml(root));
}

// Moments after a race scene's first frame: dumps from the start lights through a weaving
// drive, and the tilts of the recorded race.
constexpr int kDumps = 40;
double dumpAt(int i) {
    return 3.5 + 0.25 * i;
}
const std::vector<std::pair<double, std::string>> kTilts = {
    {4.8, "tilt 0.3"}, {6.0, "tilt -0.25"}, {8.0, "tilt 0.15"}, {10.0, "tilt -0.1"}};

/// A script that starts a race with `start` and then, timed from the race scene's first
/// frame, writes "s.json" as that frame comes, the dumps dN.json and the extra commands.
std::string timedScript(const std::string& start,
                        std::vector<std::pair<double, std::string>> commands, double end) {
    for (int i = 0; i < kDumps; ++i)
        commands.push_back({dumpAt(i), "dump d" + std::to_string(i) + ".json"});
    commands.push_back({end, "kill"});
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string script = start + "after 0 dump s.json\n";
    double at = 0;
    for (const auto& [when, command] : commands) {
        script += "after " + std::to_string(when - at) + " " + command + "\n";
        at = when;
    }
    return script;
}

/// The x of the car a dump's race layer draws (the last car picture at y 60), or -1.
float carX(const nlohmann::json& dump, const std::string& image) {
    float x = -1;
    for (const auto& node : dump["nodes"][0]["children"])
        if (node.value("image", "") == image && node["pos"][1] == 60)
            x = node["pos"][0].get<float>();
    return x;
}

/// A race played with the tilts above until it is lost: its dumps, and its run file.
struct RecordedRace {
    GameDir dir;
    std::filesystem::path run;
};
const RecordedRace& recordedRace() {
    static const std::unique_ptr<RecordedRace> race = [] {
        auto r = std::make_unique<RecordedRace>();
        const auto game = runGame(r->dir, timedScript("at 2.5 tap 129.5 104\n", kTilts, 80));
        if (game.status != 0)
            ADD_FAILURE() << testgame::describe(game);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(r->dir.data() / "runs", ec))
            r->run = entry.path();
        return r;
    }();
    return *race;
}

/// The recorded race opened with --open, watched, left, and its ghost raced.
testgame::GameRun raceTheGhost(const GameDir& dir, const std::filesystem::path& file) {
    testgame::RunOptions options;
    options.extraArgs = {"--open", file.string()};
    return runGame(
        dir,
        timedScript("at 2.5 key Escape\nat 2.6 dump offer.json\nat 2.7 alert-button 0\n", {}, 60),
        options);
}

TEST(GhostRace, TheGhostStandsWhereItsRunsCarStoodStepByStep) {
    const RecordedRace& recorded = recordedRace();
    ASSERT_FALSE(recorded.run.empty()) << "the race left no run";
    GameDir dir;
    const auto run = raceTheGhost(dir, recorded.run);
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const nlohmann::json offer = dumpOf(dir, "offer.json");
    EXPECT_EQ(offer["scene"], "menu_screen") << "the run was watched and left";
    const int startRecorded = dumpOf(recorded.dir, "s.json")["frame"];
    const int startGhost = dumpOf(dir, "s.json")["frame"];
    int moved = 0;
    int gone = 0;
    for (int i = 0; i < kDumps; ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        const nlohmann::json was = dumpOf(recorded.dir, "d" + std::to_string(i) + ".json");
        const nlohmann::json now = dumpOf(dir, "d" + std::to_string(i) + ".json");
        ASSERT_EQ(was["frame"].get<int>() - startRecorded, now["frame"].get<int>() - startGhost)
            << "the dumps are not at the same step of their races";
        const float recordedX = carX(was, "car1.png");
        if (recordedX < 0) {
            // The recorded race was lost by a crash, which takes its car: the ghost goes too.
            EXPECT_EQ(now["nodes"].size(), 1u);
            ++gone;
            continue;
        }
        ASSERT_EQ(now["nodes"].size(), 2u);
        const nlohmann::json& ghost = now["nodes"].back();
        EXPECT_EQ(ghost["image"], "car1.png");
        EXPECT_EQ(ghost["pos"][0].get<float>(), recordedX);
        moved += ghost["pos"][0].get<float>() != 160;
    }
    EXPECT_GT(moved, kDumps / 2) << "the ghost hardly moved: the test shows nothing";
    EXPECT_GT(gone, 0) << "the recorded race should be lost within the dumps";
}

TEST(GhostRace, AWatchedSharedRunOffersItsGhostAtItsEndAndRaceGhostStartsIt) {
    const RecordedRace& recorded = recordedRace();
    ASSERT_FALSE(recorded.run.empty());
    GameDir dir;
    testgame::RunOptions options;
    options.extraArgs = {"--open", recorded.run.string()};
    // The run is lost about 12.5 s into its scene, which starts just after the launch hold.
    const auto run = runGame(dir,
                             "at 10 dump playing.json\nat 18 dump end.json\n"
                             "at 18.1 alert-button 0\nat 18.3 dump raced.json\nafter 0 kill\n",
                             options);
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    auto alertsOf = [](const nlohmann::json& dump) {
        std::vector<std::string> out;
        for (const auto& view : dump["views"])
            if (view["class"] == "UIAlertView")
                out.push_back(view["message"].get<std::string>());
        return out;
    };
    EXPECT_TRUE(alertsOf(dumpOf(dir, "playing.json")).empty()) << "nothing asked while it plays";
    const nlohmann::json end = dumpOf(dir, "end.json");
    EXPECT_EQ(end["scene"], "HelloWorld");
    ASSERT_EQ(alertsOf(end).size(), 1u);
    EXPECT_NE(alertsOf(end)[0].find("Race the ghost?"), std::string::npos) << alertsOf(end)[0];
    const nlohmann::json raced = dumpOf(dir, "raced.json");
    ASSERT_EQ(raced["scene"], "HelloWorld");
    EXPECT_EQ(raced["fields"]["score"], 0) << "a new race";
    ASSERT_EQ(raced["nodes"].size(), 2u);
    EXPECT_EQ(raced["nodes"][1]["image"], "car1.png") << "with the run's ghost";
}

TEST(GhostRace, AGhostChangesNothingOfTheRace) {
    const RecordedRace& recorded = recordedRace();
    ASSERT_FALSE(recorded.run.empty());
    GameDir withGhost, without;
    ghostsOff(without);
    const auto a = raceTheGhost(withGhost, recorded.run);
    const auto b = raceTheGhost(without, recorded.run);
    ASSERT_EQ(a.status, 0) << testgame::describe(a);
    ASSERT_EQ(b.status, 0) << testgame::describe(b);
    for (int i = 0; i < kDumps; ++i) {
        SCOPED_TRACE("dump " + std::to_string(i));
        nlohmann::json ghost = dumpOf(withGhost, "d" + std::to_string(i) + ".json");
        const nlohmann::json plain = dumpOf(without, "d" + std::to_string(i) + ".json");
        ASSERT_EQ(ghost["scene"], "HelloWorld");
        if (ghost["nodes"].size() == plain["nodes"].size() + 1)
            ghost["nodes"].erase(ghost["nodes"].size() - 1);  // the ghost's own node
        EXPECT_EQ(ghost, plain) << "the ghost changed the race";
    }
}

TEST(GhostRace, AGhostCanComeFromALinkAndBadSharedRunsSaySoAndStartNothing) {
    const RecordedRace& recorded = recordedRace();
    ASSERT_FALSE(recorded.run.empty());
    const std::string file = testgame::readText(recorded.run);
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const std::string link = run_share::shareLink(bytes);
    std::string newerFormat = bytesText(bytes);
    newerFormat[4] = static_cast<char>(kRunFormatVersion + 1);  // the format's number
    DecodedRun decoded = decodeRun(bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    ::Run otherRace = *decoded.run;
    otherRace.simulationVersion = kSimulationVersion + 1;
    std::string tampered = link;
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    const struct {
        const char* what;
        std::string file;
        const char* says;  // nullptr: the run is played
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
            EXPECT_EQ(alertText, "");
            EXPECT_EQ(offer["scene"], "HelloWorld") << "the run is watched first";
            EXPECT_EQ(next, "HelloWorld");
        } else {
            EXPECT_NE(alertText.find(c.says), std::string::npos) << alertText;
            EXPECT_EQ(next, "menu_screen") << "nothing else happens";
        }
    }
}

}  // namespace
