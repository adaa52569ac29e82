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

struct BadScript {
    const char* name;
    const char* lines;   // after a good first line that would dump at once
    int badLine;         // in the whole file
    const char* reason;  // a word of the message, any case
};

void PrintTo(const BadScript& b, std::ostream* os) {
    *os << b.name;
}

const BadScript kBadScripts[] = {
    {"NoTime", "tap 10 20\n", 2, "at"},
    {"UnknownCommand", "at 1 fly 10 20\n", 2, "fly"},
    {"TimeGoesBackwards", "at 2 tap 1 1\nat 1 tap 1 1\n", 3, "backwards"},
    {"NegativeAfter", "at 1 tap 1 1\nafter -0.5 tap 1 1\n", 3, "after"},
    {"TimeNotANumber", "at soon tap 1 1\n", 2, "at"},
    {"TimeNotFinite", "at inf tap 1 1\n", 2, "at"},
    {"TimeWithoutCommand", "at 3\n", 2, "command"},
    {"TapOneCoordinate", "at 1 tap 10\n", 2, "tap"},
    {"TapThreeCoordinates", "at 1 tap 10 20 30\n", 2, "tap"},
    {"TapNotNumbers", "at 1 tap x y\n", 2, "tap"},
    {"TiltNotANumber", "at 1 tilt left\n", 2, "tilt"},
    {"TiltNaN", "at 1 tilt nan\n", 2, "tilt"},
    {"UnknownKey", "at 1 key Enter\n", 2, "key"},
    {"AlertButtonNegative", "at 1 alert-button -1\n", 2, "alert-button"},
    {"AlertButtonNotANumber", "at 1 alert-button OK\n", 2, "alert-button"},
    {"DumpWithoutFile", "at 1 dump\n", 2, "dump"},
    {"ScreenshotWithoutFile", "at 1 screenshot   \n", 2, "screenshot"},
    {"TerminateWithArgument", "at 1 terminate now\n", 2, "terminate"},
    {"BadLineAfterComments", "# a comment\n\n   \nat 1 tap 1 1\nat 2 jump\n", 6, "jump"},
};

class BadScriptLine : public ::testing::TestWithParam<BadScript> {};

}  // namespace

TEST_P(BadScriptLine, ExitsTwoNamingTheLineAndNeverStarts) {
    const BadScript& bad = GetParam();
    testgame::GameDir dir;
    faults::FaultRun run =
        faults::runFaulty(dir, std::string("at 0 dump early.json\n") + bad.lines);
    EXPECT_EQ(run.status, 2) << faults::describe(run);
    EXPECT_NE(run.err.find("line " + std::to_string(bad.badLine) + ":"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("script.txt"), std::string::npos) << run.err;
    EXPECT_NE(lower(run.err).find(lower(bad.reason)), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path("early.json")));
    EXPECT_FALSE(fs::exists(dir.savedFile()));
    EXPECT_TRUE(run.out.empty()) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Faults, BadScriptLine, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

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

struct BadFlags {
    const char* name;
    std::vector<std::string> args;
    const char* named;  // what the message must name
};

void PrintTo(const BadFlags& b, std::ostream* os) {
    *os << b.name;
}

class BadFlag : public ::testing::TestWithParam<BadFlags> {};

TEST_P(BadFlag, ExitsTwoNamingTheFlag) {
    testgame::GameDir dir;
    std::vector<std::string> args = {"--headless", "--data-dir", dir.data().string()};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    faults::FaultRun run = faults::runFaulty(dir, "", faults::FaultOptions().withArgs(args));
    EXPECT_EQ(run.status, 2) << faults::describe(run);
    EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.savedFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadFlag,
    ::testing::Values(BadFlags{"Unknown", {"--turbo"}, "--turbo"},
                      BadFlags{"SingleDash", {"-headless"}, "-headless"},
                      BadFlags{"SeedNotANumber", {"--seed", "abc"}, "--seed"},
                      BadFlags{"SeedNegative", {"--seed", "-1"}, "--seed"},
                      BadFlags{"SeedTooBig", {"--seed", "4294967296"}, "--seed"},
                      BadFlags{"SeedTrailing", {"--seed", "12x"}, "--seed"},
                      BadFlags{"ScaleZero", {"--scale", "0"}, "--scale"},
                      BadFlags{"ScaleTooBig", {"--scale", "99"}, "--scale"},
                      BadFlags{"ScriptWithoutValue", {"--script"}, "--script"},
                      BadFlags{"DataDirWithoutValue", {"--data-dir"}, "--data-dir"},
                      BadFlags{"TimedemoWithoutScript", {"--timedemo"}, "--timedemo"}),
    [](const auto& info) { return std::string(info.param.name); });
