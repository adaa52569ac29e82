// The remembered window size on the real binary in a window (SDL's dummy video driver, whose
// display is 1024 x 768): trusted only when it fits the display, left alone by a run with
// --scale or --fullscreen, and kept inside the folder given with --data-dir.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "faults/fault_run.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

struct WindowCase {
    const char* name;
    const char* remembered;
    std::vector<std::string> flags;
    const char* afterwards;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const WindowCase kCases[] = {
    {"FitsAndIsKept", "400 600\n", {}, "400 600\n"},
    // Eight times the display's width: the default x2, fitted to the display.
    {"BeyondTheDisplay", "8000 12000\n", {}, "512 768\n"},
    {"BelowTheSmallestWindow", "100 100\n", {}, "512 768\n"},
    {"ScaleIsForTheRun", "400 600\n", {"--scale", "1"}, "400 600\n"},
    {"FullScreenIsForTheRun", "400 600\n", {"--fullscreen"}, "400 600\n"},
};

class RememberedWindow : public ::testing::TestWithParam<WindowCase> {};

}  // namespace

TEST_P(RememberedWindow, IsTrustedOnlyWithinTheDisplayAndStaysInTheDataFolder) {
    testgame::GameDir dir;
    const fs::path file = dir.data() / "vantrel-window.txt";
    testgame::writeText(file, GetParam().remembered);
    std::vector<std::string> args = faults::windowedArgs(dir);
    args.insert(args.end(), GetParam().flags.begin(), GetParam().flags.end());
    const faults::FaultRun run = faults::runFaulty(
        dir, "at 0.5 terminate\n",
        faults::FaultOptions().withArgs(args).withEnv({{"SDL_VIDEODRIVER", "dummy"}}));
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(testgame::readText(file), GetParam().afterwards);
    // Nothing lands beside the data folder.
    EXPECT_EQ(faults::folderNames(dir.root()),
              (std::vector<std::string>{"data", "script.txt", "stderr.txt", "stdout.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Window, RememberedWindow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
