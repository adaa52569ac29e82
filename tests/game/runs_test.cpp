// Runs on the real binary: a race played headless leaves its run beside the store; watching
// that run (--replay) shows the race exactly as it was played, step for step; checking it
// (--verify) ends as it was recorded; and a bad run file, or one a game cannot play, is
// refused with a reason and the documented exit status. Then the shelf's own rules: the last
// ten races, and the board's runs following the board.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run_file.h"
#include "run_shelf.h"
#include "run_verify.h"
#include "support/run_game.h"

namespace {

using testgame::GameDir;
using testgame::GameRun;
using testgame::RunOptions;
using testjson::Json;

// The showcase race (seed 1): shots, a hit, crashes into traffic and tyres, the name entered.
// Dumps of the race at moments of its run, the first in the frame of the tap that starts it.
const char* kLiveScript = R"(at 2.5 tap 120 104
at 2.5 dump tap.json
at 6.55 tilt 0.32
at 7.55 tilt 0
at 9.0 dump live-0.json
at 11.8 tap 160 300
at 12.1 tap 160 300
at 12.4 tap 160 300
at 12.7 tap 160 300
at 12.75 dump live-1.json
at 20.0 dump live-2.json
at 24.0 tilt -0.3
at 24.3 dump live-3.json
at 26.0 dump live-4.json
at 28.2 alert-button 0
at 28.5 alert-button 0
at 28.8 alert-button 0
at 28.9 alert-button 0
at 29.0 text Ann Lee
at 29.3 alert-button 0
at 29.6 kill
)";
constexpr int kLiveDumps = 5;

std::vector<std::filesystem::path> runFiles(const GameDir& dir, const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir.data() / "runs", ec))
        if (e.path().filename().string().starts_with(prefix))
            out.push_back(e.path());
    return out;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
    const std::string text = testgame::readText(path);
    return {text.begin(), text.end()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    testgame::writeText(path, std::string(bytes.begin(), bytes.end()));
}

GameRun runBinary(const GameDir& dir, std::vector<std::string> args, std::string script = "") {
    RunOptions options;
    options.standardArgs = false;
    options.args = std::move(args);
    return testgame::runGame(dir, script, options);
}

class Runs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        live_ = std::make_unique<GameDir>();
        liveRun_ = testgame::runGame(*live_, kLiveScript);
    }
    static void TearDownTestSuite() { live_.reset(); }

    static std::filesystem::path boardRun() {
        const auto files = runFiles(*live_, "board-");
        return files.size() == 1 ? files[0] : std::filesystem::path();
    }

    static std::unique_ptr<GameDir> live_;
    static GameRun liveRun_;
};
std::unique_ptr<GameDir> Runs::live_;
GameRun Runs::liveRun_;

TEST_F(Runs, ARacePlayedLeavesItsRunAmongTheLastRacesAndBehindItsBoardRow) {
    ASSERT_EQ(liveRun_.status, 0) << testgame::describe(liveRun_);
    ASSERT_EQ(runFiles(*live_, "race-").size(), 1u);
    ASSERT_FALSE(boardRun().empty());
    const DecodedRun decoded = readRunFile(boardRun());
    ASSERT_TRUE(decoded) << decoded.error;
    const ::Run& run = *decoded.run;
    EXPECT_EQ(run.seed, 1u);
    EXPECT_EQ(run.carColour, "red");
    EXPECT_EQ(run.name, "Ann Lee");
    EXPECT_EQ(run.outcome.end, RaceEnd::Crashes);
    EXPECT_EQ(std::to_string(run.outcome.score),
              live_->dump("live-4.json")["fields"]["strscore"].str());
    EXPECT_FALSE(run.tilts.empty());
    EXPECT_FALSE(run.events.empty());
}

TEST_F(Runs, WatchingARunShowsTheRaceAsItWasPlayedStepForStep) {
    ASSERT_FALSE(boardRun().empty());
    // The race's first step came in the frame after the tap; a watched run's in the first
    // frame. A dump shows the state before its frame's step.
    const int tapFrame = static_cast<int>(live_->dump("tap.json")["frame"].number());
    std::string script;
    for (int i = 0; i < kLiveDumps; ++i) {
        const Json live = live_->dump("live-" + std::to_string(i) + ".json");
        const int frame = static_cast<int>(live["frame"].number()) - tapFrame;
        char line[80];
        std::snprintf(line, sizeof line, "at %.4f dump replay-%d.json\n",
                      2.0 + (frame - 0.5) / 60.0, i);
        script += line;
    }
    script += "at 30 kill\n";
    GameDir watch;
    const GameRun run = runBinary(
        watch,
        {"--headless", "--data-dir", watch.data().string(), "--resources", VANTREL_TEST_RESOURCES,
         "--replay", boardRun().string(), "--script", watch.path("script.txt").string()},
        script);
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    for (int i = 0; i < kLiveDumps; ++i) {
        const std::string name = std::to_string(i) + ".json";
        const auto live = nlohmann::json::parse(testgame::readText(live_->path("live-" + name)));
        const auto replay = nlohmann::json::parse(testgame::readText(watch.path("replay-" + name)));
        EXPECT_EQ(replay["scene"], "HelloWorld") << name;
        for (const char* part : {"fields", "nodes", "timers", "delayed"})
            EXPECT_EQ(replay[part], live[part]) << part << " of " << name;
    }
    // Nothing of a watched run is saved.
    EXPECT_TRUE(runFiles(watch, "race-").empty());
}

TEST_F(Runs, CheckingARunPlaysItAgainToItsRecordedEnd) {
    ASSERT_FALSE(boardRun().empty());
    GameDir dir;
    const GameRun board =
        runBinary(dir, {"--resources", VANTREL_TEST_RESOURCES, "--verify", boardRun().string()});
    ASSERT_EQ(board.status, 0) << testgame::describe(board);
    const ::Run run = *readRunFile(boardRun()).run;
    EXPECT_TRUE(board.out.starts_with("score=" + std::to_string(run.outcome.score) +
                                      " steps=" + std::to_string(run.outcome.steps) + " hash="))
        << board.out;
    EXPECT_EQ(board.out.size(), std::string("score= steps= hash=\n").size() +
                                    std::to_string(run.outcome.score).size() +
                                    std::to_string(run.outcome.steps).size() + 16);
    // The same race kept among the last races checks to the same state.
    const GameRun recent = runBinary(dir, {"--resources", VANTREL_TEST_RESOURCES, "--verify",
                                           runFiles(*live_, "race-").at(0).string()});
    EXPECT_EQ(recent.status, 0) << testgame::describe(recent);
    EXPECT_EQ(recent.out, board.out);
}

TEST_F(Runs, RunsAreCheckedOnSeveralThreadsAtOnceAlike) {
    // As a server's workers check runs: each thread its own, all at once, in one process.
    ASSERT_FALSE(boardRun().empty());
    const ::Run run = *readRunFile(boardRun()).run;
    const VerifyResult alone = verifyRun(run, VANTREL_TEST_RESOURCES);
    ASSERT_TRUE(alone.played && alone.matches) << alone.error;
    constexpr int kThreads = 6;
    std::vector<VerifyResult> results(kThreads * 3);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                results[t * 3 + round] = verifyRun(run, VANTREL_TEST_RESOURCES);
        });
    }
    for (auto& thread : threads) thread.join();
    for (const VerifyResult& r : results) {
        EXPECT_TRUE(r.matches);
        EXPECT_EQ(r.score, alone.score);
        EXPECT_EQ(r.steps, alone.steps);
        EXPECT_EQ(r.hash, alone.hash);
    }
}

TEST_F(Runs, BadRunFilesAreRefusedWithAReasonAndTheirExitStatus) {
    ASSERT_FALSE(boardRun().empty());
    const std::vector<std::uint8_t> good = bytesOf(boardRun());
    const ::Run run = *decodeRun(good).run;
    auto edited = [&](auto change) {
        ::Run copy = run;
        change(copy);
        return encodeRun(copy);
    };
    std::vector<std::uint8_t> future = good;
    future[4] = kRunFormatVersion + 1;
    std::vector<std::uint8_t> flipped = good;
    flipped[good.size() - 1] ^= 0x40;  // in the check sum: always found

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a future format", future, 2, "newer version of the game"},
        {"a corrupt run", flipped, 2, "damaged"},
        {"a truncated run", {good.begin(), good.begin() + 20}, 2, "damaged"},
        {"another race version", edited([](::Run& r) { r.simulationVersion += 1; }), 2,
         "another version of the race"},
        {"a touch outside the screen", edited([](::Run& r) {
             r.events.push_back({10, RunEvent::Kind::Touch, RunEvent::Phase::Ended, 400, 10, 0});
             std::stable_sort(r.events.begin(), r.events.end(),
                              [](const RunEvent& a, const RunEvent& b) { return a.step < b.step; });
         }),
         2, "outside the 320 x 480 screen"},
        {"inputs past its end", edited([](::Run& r) {
             r.tilts.push_back({r.outcome.steps + 30, 0.25f});
         }),
         2, "past its end"},
        {"longer than two hours", edited([](::Run& r) { r.outcome.steps = kMaxRunSteps + 1; }), 2,
         "longer than two hours"},
        {"a score it did not make", edited([](::Run& r) { r.outcome.score += 50; }), 3, ""},
        {"an end it did not have", edited([](::Run& r) { r.outcome.end = RaceEnd::EmptyTank; }), 3,
         ""},
    };
    GameDir dir;
    for (const Case& c : cases) {
        writeBytes(dir.path("bad.run"), c.bytes);
        const GameRun result = runBinary(
            dir, {"--resources", VANTREL_TEST_RESOURCES, "--verify", dir.path("bad.run").string()});
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << testgame::describe(result);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.what << ": " << result.err;
        if (c.status == 3) {
            EXPECT_TRUE(result.out.starts_with("score=")) << c.what;
        }
    }
    // No file, and a folder, are files it cannot read.
    for (const std::filesystem::path& path : {dir.path("none.run"), dir.data()}) {
        const GameRun result =
            runBinary(dir, {"--resources", VANTREL_TEST_RESOURCES, "--verify", path.string()});
        EXPECT_EQ(result.status, 2) << path;
        EXPECT_NE(result.err.find("cannot be read"), std::string::npos) << result.err;
    }
    // Watching a run of another race version says so and plays nothing.
    writeBytes(dir.path("other.run"), edited([](::Run& r) { r.simulationVersion += 1; }));
    const GameRun watch =
        runBinary(dir, {"--headless", "--data-dir", dir.data().string(), "--resources",
                        VANTREL_TEST_RESOURCES, "--replay", dir.path("other.run").string()});
    EXPECT_EQ(watch.status, 2) << testgame::describe(watch);
    EXPECT_NE(watch.err.find("another version of the race"), std::string::npos) << watch.err;
}

TEST(RunsOnAFullDisk, TheRunIsLostButTheScoreIsKeptAndTheGameSaysSoOnce) {
    // A file where the runs' folder would go: no run can be written, as on a full disk.
    GameDir dir;
    testgame::writeText(dir.data() / "runs", "");
    const GameRun run = testgame::runGame(dir, kLiveScript);
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    EXPECT_NE(testgame::readText(dir.savedFile()).find("Ann Lee"), std::string::npos);
    std::size_t said = 0;
    for (std::size_t at = run.err.find("could not be kept"); at != std::string::npos;
         at = run.err.find("could not be kept", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << run.err;
}

::Run raceAt(std::int64_t playedAt, int score, std::string name) {
    ::Run run;
    run.playedAt = playedAt;
    run.seed = static_cast<std::uint32_t>(playedAt);
    run.outcome = {score, 600, RaceEnd::Crashes};
    run.name = std::move(name);
    return run;
}

TEST(RunShelf, KeepsTheLastTenRacesAndTheRunsOfTheBoardsRows) {
    GameDir dir;
    RunShelf shelf(dir.data());
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(shelf.keepRecent(raceAt(1000 + i, i, "")));
    // The same race kept again (with its name now) takes its own place.
    ASSERT_TRUE(shelf.keepRecent(raceAt(1012, 12, "Ann")));
    const auto recent = shelf.recentFiles();
    ASSERT_EQ(recent.size(), RunShelf::kRecentRaces);
    EXPECT_EQ(readRunFile(recent.front()).run->name, "Ann");
    EXPECT_EQ(readRunFile(recent.back()).run->playedAt, 1003);

    // The board as the store holds it after each score; a row pushed off takes its run along.
    ASSERT_TRUE(shelf.keepOnBoard(raceAt(2001, 300, "Ann"), {"300"}, {"Ann"}));
    ASSERT_TRUE(shelf.keepOnBoard(raceAt(2002, 500, "Bo"), {"500", "300"}, {"Bo", "Ann"}));
    ASSERT_TRUE(shelf.keepOnBoard(raceAt(2003, 500, "Bo"), {"500", "500"}, {"Bo", "Bo"}));
    const std::vector<std::string> scores = {"500", "500"};
    const std::vector<std::string> names = {"Bo", "Bo"};
    EXPECT_EQ(shelf.boardRun(scores, names, 0)->playedAt, 2002);
    EXPECT_EQ(shelf.boardRun(scores, names, 1)->playedAt, 2003);
    EXPECT_FALSE(shelf.boardRun(scores, names, 2));
    EXPECT_FALSE(shelf.boardRun({"300"}, {"Ann"}, 0));  // its run went with its row

    // No Documents folder: nothing is kept, and nothing breaks.
    RunShelf none{std::filesystem::path()};
    EXPECT_FALSE(none.keepRecent(raceAt(1, 1, "")));
    EXPECT_TRUE(none.recentFiles().empty());
}

}  // namespace
