// Signals on the real binary: SIGTERM, SIGINT and SIGHUP (the terminal closed) each end a
// running game like the terminate event, with its save.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "faults/fault_run.h"
#include "platform/plist.h"
#include "support/run_game.h"

namespace {

struct Ending {
    const char* name;
    int signal;
};

void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

const Ending kEndings[] = {{"Term", SIGTERM}, {"Interrupt", SIGINT}, {"HangUp", SIGHUP}};

class SignalEnding : public ::testing::TestWithParam<Ending> {};

}  // namespace

TEST_P(SignalEnding, EndsTheGameWithItsSave) {
    testgame::GameDir dir;
    const faults::Rendezvous running(dir.path("running.fifo"));
    // Without the signal the game would run for ever (well, 50 virtual minutes) and then
    // end without a save.
    const pid_t game =
        faults::startFaulty(dir, "at 2.5 screenshot " + running.name() + "\nat 3000 kill\n");
    ASSERT_TRUE(running.pass()) << faults::describe(faults::finishFaulty(dir, game, 5));
    ASSERT_EQ(::kill(game, GetParam().signal), 0);
    const faults::FaultRun run = faults::finishFaulty(dir, game, 60);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
    ASSERT_TRUE(root && root->isDict()) << "no terminate save\n" << faults::describe(run);
    EXPECT_EQ(root->dict.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });
