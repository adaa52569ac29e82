/*
 * Checks how command lines turn into launch options. A helper builds argc and argv from a list of
 * words and calls the parser, whose result holds options when the line is accepted and an error
 * text when it is refused. Accepted lines are compared option by option, while refused ones come
 * from a table that one parameterized test runs through. The tests share no state.
 */
#include "platform/launch_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

platform::ParseResult parse(std::vector<std::string> args) {
    // The program name goes into argv[0], so parse({}) passes an argc of 1. It must go in before
    // the loop, since a later insert could move the strings and leave the collected pointers
    // dangling.
    args.insert(args.begin(), "vantrel");
    std::vector<const char*> argv;
    // This has to be a reference: c_str() of a loop copy would dangle.
    for (const auto& a : args) argv.push_back(a.c_str());
    return platform::parseLaunchOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(LaunchOptions, NoFlagsGivesTheDefaults) {
    const auto result = parse({});
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_FALSE(result.options->headless);
    EXPECT_FALSE(result.options->fixedStep);
    // 0 means that no scale was given, since --scale 0 is refused as a value.
    EXPECT_EQ(result.options->scale, 0);
    EXPECT_FALSE(result.options->seed);
    EXPECT_FALSE(result.options->dataDir);
}

TEST(LaunchOptions, EveryFlagInBothSpellings) {
    // The seed is 2^32 - 1, the largest one accepted. Flags after --help are still read.
    const auto result =
        parse({"--headless", "--data-dir", "/tmp/d", "--resources=/r", "--seed", "4294967295",
               "--script=s.txt", "--timedemo", "--scale", "3", "--fullscreen", "--help",
               "--version", "--server", "http://127.0.0.1:9000", "--open=shared.run"});
    ASSERT_TRUE(result.options) << result.error;
    const auto& o = *result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fixedStep);  // implied by --headless
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(o.resources, std::filesystem::path("/r"));
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.script, std::filesystem::path("s.txt"));
    EXPECT_TRUE(o.timedemo);
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.version);
    EXPECT_EQ(o.server, "http://127.0.0.1:9000");
    EXPECT_EQ(o.open, std::filesystem::path("shared.run"));

    const auto fixed = parse({"--fixed-step", "--seed=0", "--scale=8"});
    ASSERT_TRUE(fixed.options) << fixed.error;
    EXPECT_TRUE(fixed.options->fixedStep);
    EXPECT_FALSE(fixed.options->headless);
    EXPECT_EQ(fixed.options->seed, 0u);
    EXPECT_EQ(fixed.options->scale, 8);
}

struct BadLine {
    std::vector<std::string> args;
    std::string mentions;  // the error must name this
};

class LaunchOptionsRejects : public ::testing::TestWithParam<BadLine> {};

TEST_P(LaunchOptionsRejects, WithAMessageNamingTheFlag) {
    const auto result = parse(GetParam().args);
    EXPECT_FALSE(result.options);
    EXPECT_NE(result.error.find(GetParam().mentions), std::string::npos) << result.error;
}

// Several rows sit just past a limit: 4294967295 is a good seed and 8 a good scale, so 4294967296
// and 9 must fail. The whole value must be a number, which rules out 12abc and a leading space.
// After --data-dir, --headless is not taken as a folder name, so the error names --data-dir.
INSTANTIATE_TEST_SUITE_P(
    BadCommandLines, LaunchOptionsRejects,
    ::testing::Values(BadLine{{"--windowed"}, "--windowed"}, BadLine{{"-h"}, "-h"},
                      BadLine{{"game.txt"}, "game.txt"}, BadLine{{"--script"}, "--script"},
                      BadLine{{"--data-dir", "--headless"}, "--data-dir"},
                      BadLine{{"--resources="}, "--resources"}, BadLine{{"--seed", "-1"}, "--seed"},
                      BadLine{{"--seed", "4294967296"}, "--seed"},
                      BadLine{{"--seed", "12abc"}, "--seed"}, BadLine{{"--seed", " 5"}, "--seed"},
                      BadLine{{"--scale", "0"}, "--scale"}, BadLine{{"--scale=9"}, "--scale"},
                      BadLine{{"--scale", "2.5"}, "--scale"}, BadLine{{"--timedemo"}, "--timedemo"},
                      BadLine{{"--headless=yes"}, "--headless"},
                      BadLine{{"-headless"}, "-headless"}, BadLine{{"--seed"}, "--seed"},
                      BadLine{{"--seed", "many"}, "--seed"}, BadLine{{"--scale", "x"}, "--scale"},
                      BadLine{{"--scale", "99"}, "--scale"}, BadLine{{"--data-dir"}, "--data-dir"},
                      BadLine{{"--server", "127.0.0.1:8080"}, "--server"},
                      BadLine{{"--server=ftp://host"}, "--server"},
                      BadLine{{"--server", "http://a b"}, "--server"},
                      BadLine{{"--open"}, "--open"}));

TEST(LaunchOptions, UsageListsEveryFlag) {
    const std::string usage = platform::launchUsage();
    // This list is kept by hand: a new flag is checked only once it is added here.
    for (const char* flag :
         {"--headless", "--fixed-step", "--data-dir", "--resources", "--seed", "--script",
          "--timedemo", "--scale", "--fullscreen", "--server", "--open", "--help", "--version"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
