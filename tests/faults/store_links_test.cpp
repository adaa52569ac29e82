// The player's files on the real binary, run as root with another user's files about: the saved
// settings ("SelectedColor.txt") and the window size ("vantrel-window.txt") follow a symbolic
// link only when the link and the file it ends at are the player's own and that file is a
// regular one, say so once when they refuse, and never give a file they replace an owner or
// mode other than its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "faults/fault_run.h"
#include "platform/plist.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr const char* kTheirText = "their own text\n";

struct Owned {
    uid_t owner;
    mode_t mode;
    std::string text;
};

Owned ownedOf(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {0, 0, "<missing>"};
    return {info.st_uid, info.st_mode & 07777, testgame::readText(path)};
}

/// A file with the given owner and mode.
void plant(const fs::path& path, const std::string& text, uid_t owner, mode_t mode) {
    testgame::writeText(path, text);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

enum class Which { Store, Window };

struct LinkCase {
    const char* name;
    Which file;
    // Makes the player's file at `at` (and what it reaches) in the run's folder.
    std::function<void(const testgame::GameDir&, const fs::path& at)> setUp;
    const char* reached;  // the file the link reaches, in the run's folder ("" for at itself)
    bool followed;        // the file reached is replaced (else it stays as it was)
    uid_t owner;          // of the file reached, afterwards
    mode_t mode;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// A link the player made to another user's file.
void linkToTheirs(const testgame::GameDir& dir, const fs::path& at) {
    plant(dir.path("theirs"), kTheirText, kNobody, 0600);
    fs::create_symlink(dir.path("theirs"), at);
}

// A link another user planted in a world-writable sticky folder, to the player's own file.
void theirLinkToMine(const testgame::GameDir& dir, const fs::path& at) {
    fs::permissions(at.parent_path(), fs::perms::all | fs::perms::sticky_bit);
    plant(dir.path("mine"), kTheirText, 0, 0600);
    fs::create_symlink(dir.path("mine"), at);
    ASSERT_EQ(::lchown(at.c_str(), kNobody, kNobody), 0);
}

// The player's own link to the player's own private file.
void linkToMine(const testgame::GameDir& dir, const fs::path& at) {
    plant(dir.path("mine"), kTheirText, 0, 0600);
    fs::create_symlink(dir.path("mine"), at);
}

// No link: another user's private file in the player's folder.
void theirFileHere(const testgame::GameDir&, const fs::path& at) {
    plant(at, kTheirText, kNobody, 0600);
}

const LinkCase kLinkCases[] = {
    {"StoreLinkToAnotherUsersFile", Which::Store, linkToTheirs, "theirs", false, kNobody, 0600},
    {"StoreLinkOfAnotherUser", Which::Store, theirLinkToMine, "mine", false, 0, 0600},
    {"StoreLinkToOwnPrivateFile", Which::Store, linkToMine, "mine", true, 0, 0600},
    {"StoreFileOfAnotherUser", Which::Store, theirFileHere, "", true, kNobody, 0600},
    {"WindowLinkToAnotherUsersFile", Which::Window, linkToTheirs, "theirs", false, kNobody, 0600},
    {"WindowLinkOfAnotherUser", Which::Window, theirLinkToMine, "mine", false, 0, 0600},
    {"WindowLinkToOwnPrivateFile", Which::Window, linkToMine, "mine", true, 0, 0600},
};

class PlayersFile : public ::testing::TestWithParam<LinkCase> {};

}  // namespace

TEST_P(PlayersFile, FollowsOnlyOwnLinksAndKeepsOwnerAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make another user's files";
    const LinkCase& c = GetParam();
    testgame::GameDir dir;
    const bool store = c.file == Which::Store;
    const fs::path at = dir.data() / (store ? "SelectedColor.txt" : "vantrel-window.txt");
    c.setUp(dir, at);
    const fs::path reached = *c.reached ? dir.path(c.reached) : at;

    // The store saves at the car choice and at the end; the window size when the window
    // closes (a window of the dummy video driver).
    faults::FaultOptions options;
    if (!store)
        options =
            options.withArgs(faults::windowedArgs(dir)).withEnv({{"SDL_VIDEODRIVER", "dummy"}});
    const faults::FaultRun run = faults::runFaulty(
        dir, "at 2.5 tap 129 170\nat 3.0 tap 160 220\nat 3.5 terminate\n", options);
    ASSERT_EQ(run.status, 0) << faults::describe(run);

    if (*c.reached) {
        EXPECT_TRUE(fs::is_symlink(at)) << "the link stays a link";
    }
    const Owned after = ownedOf(reached);
    EXPECT_EQ(after.owner, c.owner);
    EXPECT_EQ(after.mode, c.mode);
    const std::string refusal = store ? "will not read or save" : "window size is not remembered";
    if (c.followed) {
        EXPECT_NE(after.text, kTheirText);
        if (store) {
            auto root = platform::parsePlist(after.text);
            EXPECT_TRUE(root && root->isDict()) << after.text;
        }
        EXPECT_EQ(faults::countOf(run.err, refusal), 0u) << run.err;
    } else {
        EXPECT_EQ(after.text, kTheirText);
        EXPECT_EQ(faults::countOf(run.err, refusal), 1u) << run.err;
    }
    // Nothing was made beside it.
    for (const std::string& name : faults::folderNames(dir.data()))
        EXPECT_EQ(name.find(".SelectedColor.txt."), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Links, PlayersFile, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });
