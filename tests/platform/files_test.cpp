#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "temp_folder.h"

namespace {

using platform_test::TempFolder;
namespace fs = std::filesystem;

void put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

/// Every name in the folder other than the expected ones: leftover temporary files.
std::vector<std::string> strays(const fs::path& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
            out.push_back(name);
        }
    }
    return out;
}

TEST(ReadFile, WholeFileUpToTheLimit) {
    TempFolder dir;
    const std::string binary("a\0b\nc\xff", 6);
    put(dir / "f", binary);
    EXPECT_EQ(platform::readFile(dir / "f"), binary);
    EXPECT_EQ(platform::readFile(dir / "f", 6), binary);
    EXPECT_FALSE(platform::readFile(dir / "f", 5));
    EXPECT_FALSE(platform::readFile(dir / "missing"));
    EXPECT_FALSE(platform::readFile(dir.path()));  // a folder is not a file
    put(dir / "empty", "");
    EXPECT_EQ(platform::readFile(dir / "empty"), "");
}

TEST(WriteFileAtomically, CreatesAndReplacesLeavingNothingBehind) {
    TempFolder dir;
    const fs::path target = dir / "SelectedColor.txt";
    ASSERT_TRUE(platform::writeFileAtomically(target, "first"));
    EXPECT_EQ(platform::readFile(target), "first");
    ASSERT_TRUE(platform::writeFileAtomically(target, std::string(200000, 'x')));
    EXPECT_EQ(platform::readFile(target), std::string(200000, 'x'));
    ASSERT_TRUE(platform::writeFileAtomically(target, ""));
    EXPECT_EQ(platform::readFile(target), "");
    EXPECT_TRUE(strays(dir.path(), {"SelectedColor.txt"}).empty());

    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(WriteFileAtomically, FailsCleanlyWhenTheTargetCannotBeReplaced) {
    TempFolder dir;
    EXPECT_FALSE(platform::writeFileAtomically(dir / "no-such-folder" / "f", "x"));
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));

    // A folder in the way: the rename fails after the data was written and synced.
    fs::create_directory(dir / "taken");
    put(dir / "taken" / "inside", "keep");
    EXPECT_FALSE(platform::writeFileAtomically(dir / "taken", "x"));
    EXPECT_EQ(platform::readFile(dir / "taken" / "inside"), "keep");
    EXPECT_TRUE(strays(dir.path(), {"taken"}).empty());

    // A FIFO or a device (a dump written to /dev/null) is never swapped for a plain file.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(platform::writeFileAtomically(dir / "fifo", "x", &why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "fifo")));
    if (geteuid() == 0 && mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_FALSE(platform::writeFileAtomically(dir / "null", "x"));
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(dir / "null")));
    }
    EXPECT_TRUE(strays(dir.path(), {"taken", "fifo", "null"}).empty());
}

// A file replaced by another writer since it was read (or made since it was found missing)
// is not replaced: the data was merged with a version that is gone.
TEST(ReplaceFile, ReplacesOnlyTheVersionItWasGiven) {
    TempFolder dir;
    const fs::path target = dir / "SelectedColor.txt";
    platform::FileIdentity missing;
    ASSERT_EQ(platform::readFile(target, 1024, nullptr, &missing), std::nullopt);
    put(target, "theirs, made meanwhile");
    EXPECT_EQ(platform::replaceFile(target, "mine", missing), platform::Replaced::Changed);
    EXPECT_EQ(platform::readFile(target), "theirs, made meanwhile");

    platform::FileIdentity read;
    ASSERT_TRUE(platform::readFile(target, 1024, nullptr, &read));
    ASSERT_TRUE(platform::writeFileAtomically(target, "theirs, saved again"));
    EXPECT_EQ(platform::replaceFile(target, "mine", read), platform::Replaced::Changed);
    EXPECT_EQ(platform::readFile(target), "theirs, saved again");
    EXPECT_TRUE(strays(dir.path(), {"SelectedColor.txt"}).empty());

    ASSERT_TRUE(platform::readFile(target, 1024, nullptr, &read));
    EXPECT_EQ(platform::replaceFile(target, "mine", read), platform::Replaced::Done);
    EXPECT_EQ(platform::readFile(target), "mine");
}

// The disk fills up (here: the file size limit) half-way through the write. Run in a child
// so the limit does not reach the test runner.
TEST(WriteFileAtomically, AFailureMidWayKeepsTheOldFileWhole) {
    TempFolder dir;
    const fs::path target = dir / "SelectedColor.txt";
    put(target, "old contents");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool wrote = platform::writeFileAtomically(target, std::string(100000, 'n'));
        _exit(wrote ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
    EXPECT_EQ(platform::readFile(target), "old contents");
    EXPECT_TRUE(strays(dir.path(), {"SelectedColor.txt"}).empty());
}

}  // namespace
