// Bad scripts and bad flags: status 2, a message naming the line (or the flag) and what is
// wrong, and the game never starts (nothing dumped, nothing saved).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "faults/fault_run.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// What each bad line or flag says is checked in-process (tests/automation/script_parse_test,
// tests/platform/launch_options_test); here the binary's refusal, once each.

TEST(BadScriptLine, ExitsTwoNamingTheFileAndTheLineAndNeverStarts) {
    testgame::GameDir dir;
    faults::FaultRun run =
        faults::runFaulty(dir, "at 0 dump early.json\n# a comment\nat 1 fly 10 20\n");
    EXPECT_EQ(run.status, 2) << faults::describe(run);
    EXPECT_NE(run.err.find("script.txt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 3:"), std::string::npos) << run.err;
    EXPECT_NE(lower(run.err).find("fly"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path("early.json")));
    EXPECT_FALSE(fs::exists(dir.savedFile()));
    EXPECT_TRUE(run.out.empty()) << run.out;
}

// A time past a day of game time would keep the game waiting for its next command for ever.
TEST(BadScriptLine, HugeTimeExitsTwoAndNeverWaits) {
    testgame::GameDir dir;
    faults::FaultRun run = faults::runFaulty(dir, "at 0.1 dump early.json\nat 1e300 kill\n",
                                             faults::FaultOptions().withTimeout(60));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 2) << faults::describe(run);
    EXPECT_NE(run.err.find("script.txt line 2:"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path("early.json")));
}

TEST(BadScriptFile, UnreadableScriptExitsTwo) {
    testgame::GameDir dir;
    for (const fs::path& script : {dir.path("missing.txt"), dir.root()}) {
        std::vector<std::string> args = faults::standardArgs(dir);
        args.back() = script.string();
        faults::FaultRun run = faults::runFaulty(dir, "", faults::FaultOptions().withArgs(args));
        EXPECT_EQ(run.status, 2) << script << "\n" << faults::describe(run);
        EXPECT_NE(run.err.find(script.string()), std::string::npos) << run.err;
    }
}

TEST(BadFlag, ExitsTwoNamingTheFlagAndNeverStarts) {
    testgame::GameDir dir;
    const std::vector<std::string> args = {"--headless", "--data-dir", dir.data().string(),
                                           "--seed", "12x"};
    faults::FaultRun run = faults::runFaulty(dir, "", faults::FaultOptions().withArgs(args));
    EXPECT_EQ(run.status, 2) << faults::describe(run);
    EXPECT_NE(run.err.find("--seed"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.savedFile()));
    EXPECT_TRUE(run.out.empty()) << run.out;
}
