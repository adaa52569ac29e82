// The automation contract on the real binary: a script of every command, the failures to
// start, the timedemo line, screenshots and the life-cycle commands. (Refused flags and script
// lines are checked in-process, in tests/platform and tests/automation, and once on the binary
// in tests/faults.)

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using testgame::GameDir;
using testgame::GameRun;
using testgame::readText;
using testgame::runGame;
using testgame::RunOptions;
using testjson::Json;

TEST(ScriptContract, AGoodScriptRunsEveryKindOfCommandAndEndsWithIt) {
    GameDir dir;
    GameRun run = runGame(dir,
                          "# every command the menu can take\n"
                          "\n"
                          "at 2.1 tilt -0.5\n"
                          "after 0 text hello  world\n"
                          "after 0 key Left\n"
                          "after 0 memory-warning\n"
                          "after 0 time-change\n"
                          "after 0 alert-button 0\n"
                          "after 0.5 dump end.json\n");
    ASSERT_EQ(run.status, 0) << describe(run);
    EXPECT_NE(run.err.find("no alert is showing"), std::string::npos) << run.err;
    const Json state = dir.dump("end.json");
    EXPECT_NEAR(state["time"].number(), 2.6, 1.0 / 60 + 1e-9);
    EXPECT_EQ(state["scene"].str(), "menu_screen");
    EXPECT_EQ(state["views"][0]["children"].size(), 6u);  // five and the daily race
    // The script's end is like a kill: nothing was saved.
    EXPECT_FALSE(std::filesystem::exists(dir.savedFile()));
}

TEST(ScriptContract, WithoutADisplayOrResourcesTheGameSaysSoAndExitsWithOne) {
    GameDir dir;
    RunOptions noDisplay;
    noDisplay.standardArgs = false;
    noDisplay.args = {"--data-dir", dir.data().string(), "--resources", VANTREL_TEST_RESOURCES};
    noDisplay.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    GameRun run = runGame(dir, "", noDisplay);
    EXPECT_EQ(run.status, 1) << describe(run);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;

    RunOptions noResources;
    noResources.extraArgs = {"--resources", dir.path("nowhere").string()};
    run = runGame(dir, "at 0 dump a.json\n", noResources);
    EXPECT_EQ(run.status, 1) << describe(run);
    EXPECT_NE(run.err.find("--resources"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("a.json")));
}

TEST(ScriptContract, TimedemoPrintsOneLineOfFigures) {
    GameDir dir;
    RunOptions options;
    options.extraArgs = {"--timedemo"};
    GameRun run = runGame(dir, "at 2.5 tap 129.5 104\nat 4 kill\n", options);
    ASSERT_EQ(run.status, 0) << describe(run);

    const std::regex line(
        "frames=([0-9]+) virtual_s=([0-9.]+) wall_s=([0-9.]+) fps=([0-9.]+) "
        "update_ms=([0-9.]+) render_ms=([0-9.]+) p99_ms=([0-9.]+) max_ms=([0-9.]+) "
        "peak_rss_kb=([0-9]+)\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(run.out, m, line)) << run.out;
    // Two seconds of hold, then 60 frames a second of virtual time.
    EXPECT_NEAR(std::stod(m[1]), 120, 2);
    EXPECT_NEAR(std::stod(m[2]), 4.0, 0.02);
    // The slowest frame bounds the 99th percentile, which bounds the mean frame from above
    // only loosely; both are of the same frames as the means.
    const double mean = std::stod(m[5]) + std::stod(m[6]);
    EXPECT_GT(std::stod(m[7]), 0);
    EXPECT_LE(std::stod(m[7]), std::stod(m[8]));
    EXPECT_GE(std::stod(m[8]) + 0.001, mean);
    EXPECT_GT(std::stol(m[9]), 0);
}

TEST(ScriptContract, TheSameSeedAndScriptGiveTheSameRaceFrameForFrame) {
    // A race with steering and a shot: traffic, pick-ups and roadside all come from the seed.
    const std::string script =
        "at 2.5 tap 129.5 104\nat 8 tilt 0.2\nat 9 dump a.json\n"
        "at 12 tap 160 300\nat 14 dump b.json\n";
    auto dumps = [&script](const char* seed) {
        GameDir dir;
        RunOptions options;
        options.extraArgs = {"--seed", seed};
        GameRun run = runGame(dir, script, options);
        EXPECT_EQ(run.status, 0) << describe(run);
        return std::vector<std::string>{readText(dir.path("a.json")), readText(dir.path("b.json"))};
    };
    const auto first = dumps("7");
    ASSERT_EQ(Json::parse(first[1])["scene"].str(), "HelloWorld");
    EXPECT_TRUE(dumps("7") == first) << "two runs with one seed went apart";
    EXPECT_FALSE(dumps("8") == first) << "another seed gave the same race";
}

TEST(ScriptContract, AScreenshotShowsTheScreenAtItsPlaceInTheScript) {
    GameDir dir;
    GameRun run = runGame(dir,
                          "at 0 screenshot menu.png\n"
                          "at 2.5 tap 129.5 172\n"  // choose car
                          "after 0.2 screenshot car.png\n"
                          "after 0 key Escape\n"  // back: the menu's views come at once
                          "after 0 screenshot leaving.png\n"
                          "after 0.2 screenshot back.png\n"
                          "after 0 kill\n");
    ASSERT_EQ(run.status, 0) << describe(run);
    const std::string png = readText(dir.path("menu.png"));
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    auto be32 = [&png](std::size_t at) {
        return (unsigned(static_cast<unsigned char>(png[at])) << 24) |
               (unsigned(static_cast<unsigned char>(png[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(png[at + 2])) << 8) |
               unsigned(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 480u);
    // The first frame's picture, not an empty surface: one colour compresses to far less.
    EXPECT_GT(png.size(), 8192u);

    // Each picture shows the commands before it and none after it, even in one frame.
    const std::string car = readText(dir.path("car.png"));
    const std::string leaving = readText(dir.path("leaving.png"));
    EXPECT_TRUE(car != png) << "the car selection is not showing";
    EXPECT_TRUE(leaving != car) << "the Escape after the picture reached it";
    EXPECT_TRUE(leaving != png) << "the old scene still draws until the next frame";
    EXPECT_TRUE(readText(dir.path("back.png")) == png) << "the menu is back as it was";
}

// Compares what moves in a running scene: timers, delayed calls and the node tree.
std::string motion(const Json& state) {
    std::string s;
    for (const Json& t : state["delayed"].items())
        s += t["selector"].str() + "=" + std::to_string(t["remaining"].number()) + ";";
    for (const Json& t : state["timers"].items()) s += t["selector"].str() + ";";
    std::function<void(const Json&)> walk = [&](const Json& nodes) {
        for (const Json& n : nodes.items()) {
            if (n.has("image"))
                s += n["image"].str();
            if (n.has("frame"))
                s += n["frame"].str();
            if (n.has("text"))
                s += n["text"].str();
            s += n["kind"].str() + "@" + std::to_string(n["pos"][0].number()) + "," +
                 std::to_string(n["pos"][1].number()) + "#" +
                 std::to_string(n["actions"].number()) + ";";
            walk(n["children"]);
        }
    };
    walk(state["nodes"]);
    return s;
}

TEST(ScriptContract, ResignActiveFreezesTheSceneAndBecomeActiveResumesIt) {
    GameDir dir;
    GameRun run = runGame(dir,
                          "at 2.5 tap 129.5 104\n"  // play: the race's start board runs
                          "at 3 dump active.json\n"
                          "after 0 resign-active\n"
                          "after 1 dump inactive.json\n"
                          "after 0 become-active\n"
                          "after 1.5 dump resumed.json\n"
                          "after 0 kill\n");
    ASSERT_EQ(run.status, 0) << describe(run);
    const Json active = dir.dump("active.json");
    const Json inactive = dir.dump("inactive.json");
    const Json resumed = dir.dump("resumed.json");
    ASSERT_EQ(active["scene"].str(), "HelloWorld");
    ASSERT_FALSE(active["delayed"].items().empty() && active["timers"].items().empty())
        << "nothing in the race runs on a timer to watch";

    EXPECT_FALSE(active["paused"].boolean());
    EXPECT_TRUE(inactive["paused"].boolean());
    EXPECT_FALSE(resumed["paused"].boolean());
    EXPECT_EQ(motion(inactive), motion(active)) << "time went on while inactive";
    EXPECT_NE(motion(resumed), motion(inactive)) << "nothing moved after becoming active";
    for (const Json* state : {&active, &inactive, &resumed}) {
        EXPECT_TRUE((*state)["audio"]["musicPlaying"].boolean()) << "the music was touched";
    }
}

}  // namespace
