// The store's save killed at random moments: the saved file always parses and holds either
// the old or the new content, whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/plist.h"
#include "support/run_game.h"
#include "vantrelAppDelegate.h"

namespace {

// Two stores that differ in every setting, the second's car colour long, over one full board
// of long names, so that a write is big enough to be caught half-way. (A save merges the
// board into the file's, so a board once saved stays; the settings a copy changes go over.)
void fillBoard(vantrelAppDelegate& d) {
    d.setArrScore({"9150", "4300", "1200", "650", "50"});
    std::vector<std::string> names;
    for (char c : std::string("ABCDE")) names.push_back(std::string(6000, c) + " <&> é");
    d.setArrPlayerName(names);
}

void fillFirst(vantrelAppDelegate& d) {
    d.setCarcolor("red");
    d.setVswitch("YES");
    d.setSswitch("YES");
    d.setSlidevalue(0.5f);
    fillBoard(d);
}

void fillSecond(vantrelAppDelegate& d) {
    d.setCarcolor(std::string(20000, 'y'));
    d.setVswitch("NO");
    d.setSswitch("NO");
    d.setSlidevalue(0.3f);
    fillBoard(d);
}

/// A delegate that loaded the folder's store, as a launch does.
void load(vantrelAppDelegate& d) {
    d.readData();
    d.applyDefaults();
}

std::string savedBytes(void (*fill)(vantrelAppDelegate&), const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    vantrelAppDelegate d(folder);
    load(d);
    fill(d);
    d.writeDataToFile();
    return platform::readFile(folder / "SelectedColor.txt").value_or("");
}

/// The content of the store file, as the game would read it back: its six entries in order.
std::string entries(const std::string& bytes) {
    std::optional<platform::PlistValue> root = platform::parsePlist(bytes);
    if (!root || !root->isDict())
        return "<no dictionary>";
    std::string out;
    for (const auto& [key, value] : root->dict) {
        out += key + "=";
        if (value.isString())
            out += value.string;
        for (const auto& item : value.array) out += item.string + ",";
        out += ";";
    }
    return out;
}

}  // namespace

TEST(SaveKilled, FileIsAlwaysTheOldOrTheNewWhole) {
    testgame::GameDir dir;
    const std::string first = savedBytes(fillFirst, dir.path("first"));
    const std::string second = savedBytes(fillSecond, dir.path("second"));
    ASSERT_NE(first, second);
    ASSERT_GT(second.size(), 30000u);

    const std::filesystem::path file = dir.savedFile();
    ASSERT_TRUE(platform::writeFileAtomically(file, first));

    // How long one save takes here, so that the kills fall all over a save and not only
    // between saves.
    const auto start = std::chrono::steady_clock::now();
    {
        vantrelAppDelegate d(dir.data());
        load(d);
        for (int i = 0; i < 20; ++i) {
            (i % 2 ? fillFirst : fillSecond)(d);
            d.writeDataToFile();
        }
    }
    const double saveMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        20;
    std::uniform_int_distribution<int> offset(0, std::max(200, int(saveMicros * 3)));
    std::mt19937 random(20240611);

    int sawFirst = 0;
    int sawSecond = 0;
    const auto testStart = std::chrono::steady_clock::now();
    for (int kill = 0; kill < 500; ++kill) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Saves for ever, alternating the two stores, through the delegate's own write.
            vantrelAppDelegate d(dir.data());
            load(d);
            for (unsigned n = 0;; ++n) {
                (n % 2 ? fillFirst : fillSecond)(d);
                d.writeDataToFile();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(offset(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        const std::optional<std::string> now = platform::readFile(file);
        ASSERT_TRUE(now) << "after kill " << kill << " the file is gone";
        if (*now == first) {
            ++sawFirst;
        } else if (*now == second) {
            ++sawSecond;
        } else {
            FAIL() << "after kill " << kill << " the file is a mix (" << now->size()
                   << " bytes): " << entries(*now).substr(0, 200);
        }
        ASSERT_EQ(entries(*now), entries(*now == first ? first : second));
        // A whole budget of the test: stop early rather than blow the suite's time.
        if (std::chrono::steady_clock::now() - testStart > std::chrono::seconds(18)) {
            std::printf("stopped after %d kills (time budget)\n", kill + 1);
            break;
        }
    }
    std::printf("kills: %d saw the first store, %d the second; one save takes %.0f us\n", sawFirst,
                sawSecond, saveMicros);
    // Both stores were seen, so the kills really fell across replacements.
    EXPECT_GT(sawFirst, 0);
    EXPECT_GT(sawSecond, 0);
}
