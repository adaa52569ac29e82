// Resources that are no regular file (a FIFO, which no one ever writes) or far too big, on the
// real binary: the game does not hang or read them, plays on without them, and says why once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "faults/fault_run.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

enum class Breakage { Fifo, Huge };

struct BadResource {
    const char* name;
    const char* file;
    Breakage breakage;
    const char* reason;
};

void PrintTo(const BadResource& c, std::ostream* os) {
    *os << c.name;
}

// The menu's background picture, and the music that starts after the launch hold.
const BadResource kBadResources[] = {
    {"PictureIsAFifo", "menu_blank.png", Breakage::Fifo, "it is a FIFO, not a regular file"},
    {"MusicIsAFifo", "game+menu.mp3", Breakage::Fifo, "it is a FIFO, not a regular file"},
    {"PictureOf40MB", "menu_blank.png", Breakage::Huge, "it is larger than 32 MB"},
    {"MusicOf40MB", "game+menu.mp3", Breakage::Huge, "it is larger than 32 MB"},
};

class BadResourceFile : public ::testing::TestWithParam<BadResource> {};

}  // namespace

TEST_P(BadResourceFile, IsRefusedAsMissingWithOneLine) {
    testgame::GameDir dir;
    // The resources as links to the real ones, but for the broken file.
    const fs::path resources = dir.path("resources");
    fs::create_directories(resources);
    for (const auto& entry : fs::directory_iterator(VANTREL_TEST_RESOURCES))
        fs::create_symlink(entry.path(), resources / entry.path().filename());
    const fs::path broken = resources / GetParam().file;
    fs::remove(broken);
    if (GetParam().breakage == Breakage::Fifo) {
        ASSERT_EQ(mkfifo(broken.c_str(), 0600), 0);
    } else {
        testgame::writeText(broken, "");
        fs::resize_file(broken, std::uintmax_t{40} << 20);  // sparse: no disk is used
    }
    std::vector<std::string> args = faults::standardArgs(dir, resources.string());
    const faults::FaultRun run = faults::runFaulty(
        dir, "at 2.5 dump menu.json\nat 3 tap 129 240\nat 3.5 tap 112 116\nat 4 terminate\n",
        faults::FaultOptions().withArgs(args).withTimeout(30));
    ASSERT_FALSE(run.timedOut) << "the game hung on " << GetParam().file;
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(dir.dump("menu.json")["scene"].str(), "menu_screen");
    EXPECT_EQ(faults::countOf(run.err,
                              std::string(GetParam().file) + " not loaded: " + GetParam().reason),
              1u)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(Resources, BadResourceFile, ::testing::ValuesIn(kBadResources),
                         [](const auto& info) { return std::string(info.param.name); });
