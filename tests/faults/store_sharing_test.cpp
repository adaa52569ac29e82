// Two copies of the game on one saved file: a copy opened earlier and closed later keeps what
// the other recorded meanwhile, on the real binary.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "faults/fault_run.h"
#include "platform/plist.h"
#include "support/run_game.h"

namespace {

constexpr const char* kSeedStore = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>selectedCarColor</key><string>green</string>
 <key>vivrate</key><string>YES</string>
 <key>sound</key><string>NO</string>
 <key>slide</key><string>0.500000</string>
 <key>score</key><array><string>9000</string></array>
 <key>playerName</key><array><string>Old</string></array>
</dict></plist>
)";

// The menu's car chooser (it opens on the red car), two cars on, then the yellow car itself,
// which chooses it and saves.
std::string chooseYellow(const std::string& then) {
    return "at 2.5 tap 129 170\nat 3.0 tap 190 310\nat 3.3 tap 190 310\nat 3.6 tap 160 220\n" +
           then;
}
const std::string kChooseYellow = chooseYellow("at 4.0 kill\n");

// Held level the race is lost by about 13.4 s; the score question, OK with no name, the
// question again, the name, and OK save it; then the rest of the script.
std::string raceAndName(const std::string& name, const std::string& then) {
    return "at 2.5 tap 120 104\n"
           "at 13.5 tap 160 400\n"
           "at 13.6 tap 160 20\n"
           "at 14.1 alert-button 0\n"
           "at 14.3 alert-button 0\n"
           "at 14.5 alert-button 0\n"
           "at 14.6 alert-button 0\n"
           "at 14.7 text " +
           name +
           "\n"
           "at 14.8 key Return\n"
           "at 15.0 alert-button 0\n" +
           then;
}
const std::string kRaceAndName = raceAndName("Ann Lee", "at 15.5 kill\n");

std::vector<std::string> stringsOf(const platform::PlistValue& root, const char* key) {
    std::vector<std::string> out;
    if (const platform::PlistValue* v = root.find(key))
        for (const auto& item : v->array) out.push_back(item.string);
    return out;
}

std::string stringOf(const platform::PlistValue& root, const char* key) {
    const platform::PlistValue* v = root.find(key);
    return v != nullptr ? v->string : "";
}

}  // namespace

TEST(StoreSharing, ACopyClosedLaterKeepsWhatTheOtherSavedMeanwhile) {
    testgame::GameDir first;  // its data folder is the one both copies use
    testgame::writeText(first.savedFile(), kSeedStore);
    const faults::Rendezvous loaded(first.path("loaded.fifo"));
    const faults::Rendezvous hold(first.path("hold.fifo"));
    const pid_t earlier =
        faults::startFaulty(first, "at 2.1 screenshot " + loaded.name() + "\nat 2.2 screenshot " +
                                       hold.name() + "\nat 2.3 terminate\n");
    ASSERT_TRUE(loaded.pass()) << faults::describe(faults::finishFaulty(first, earlier, 5));

    // While the first copy runs, a second one chooses the car, a third records a score.
    for (const std::string& script : {kChooseYellow, kRaceAndName}) {
        testgame::GameDir other;
        std::vector<std::string> args = faults::standardArgs(other);
        args[2] = first.data().string();
        const faults::FaultRun run =
            faults::runFaulty(other, script, faults::FaultOptions().withArgs(args));
        ASSERT_EQ(run.status, 0) << faults::describe(run);
    }
    auto between = platform::parsePlist(testgame::readText(first.savedFile()));
    ASSERT_TRUE(between && between->isDict());
    ASSERT_EQ(stringsOf(*between, "playerName"), (std::vector<std::string>{"Old", "Ann Lee"}));
    const std::vector<std::string> scores = stringsOf(*between, "score");

    ASSERT_TRUE(hold.pass());
    const faults::FaultRun closing = faults::finishFaulty(first, earlier, 60);
    ASSERT_EQ(closing.status, 0) << faults::describe(closing);

    auto root = platform::parsePlist(testgame::readText(first.savedFile()));
    ASSERT_TRUE(root && root->isDict());
    EXPECT_EQ(stringsOf(*root, "playerName"), (std::vector<std::string>{"Old", "Ann Lee"}));
    EXPECT_EQ(stringsOf(*root, "score"), scores);
    EXPECT_EQ(stringOf(*root, "selectedCarColor"), "yellow");  // the second copy's choice
    EXPECT_EQ(stringOf(*root, "sound"), "NO");
}

// --- a copy stopped inside its save ----------------------------------------------------------

namespace {

/// The arguments of a copy that keeps its data in the shared folder of `shared`.
std::vector<std::string> sharedArgs(const testgame::GameDir& own, const testgame::GameDir& shared) {
    std::vector<std::string> args = faults::standardArgs(own);
    args[2] = shared.data().string();
    return args;
}

/// The environment that puts the shim in front of the game.
std::vector<std::pair<std::string, std::string>> shimEnv(
    std::vector<std::pair<std::string, std::string>> more) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The shim comes before the sanitizer's runtime in the list of loaded libraries.
    more.emplace_back("ASAN_OPTIONS",
                      std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
    more.emplace_back("LD_PRELOAD", VANTREL_STORE_SHIM);
    return more;
}

/// Waits until the process stopped itself; false after timeoutSeconds or when it ended.
bool waitUntilStopped(pid_t pid, int timeoutSeconds = 120) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (got == pid)
            return WIFSTOPPED(status);
        if (got < 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct FrozenSave {
    const char* name;
    const char* stopAt;  // where the first copy stops inside its save
    bool lockFails;      // flock fails for both copies (ENOLCK)
};

void PrintTo(const FrozenSave& c, std::ostream* os) {
    *os << c.name;
}

const FrozenSave kFrozenSaves[] = {
    // It holds the folder's lock, its temporary file written and synced: the other copy waits
    // for it and saves once it is done.
    {"StoppedAtItsRename", "rename", false},
    // Without flock, the lock is a lock file, which the first copy holds while it is stopped.
    {"NoLocksStoppedInItsSave", "fsync", true},
};

class StoreFrozenCopy : public ::testing::TestWithParam<FrozenSave> {};

}  // namespace

// Alice's copy stops inside the save of her score; Bob's copy records his meanwhile. When
// Alice's goes on, the file holds both, and the old score.
TEST_P(StoreFrozenCopy, LosesNoScore) {
    testgame::GameDir shared;
    testgame::writeText(shared.savedFile(), kSeedStore);
    std::vector<std::pair<std::string, std::string>> both;
    if (GetParam().lockFails)
        both.emplace_back("VANTREL_SHIM_FLOCK_FAILS", "1");
    std::vector<std::pair<std::string, std::string>> alicesEnv = both;
    alicesEnv.emplace_back("VANTREL_SHIM_STOP_AT", GetParam().stopAt);

    testgame::GameDir alicesDir;
    const pid_t alice = faults::startFaulty(
        alicesDir, raceAndName("Alice", "at 16 terminate\n"),
        faults::FaultOptions().withArgs(sharedArgs(alicesDir, shared)).withEnv(shimEnv(alicesEnv)));
    ASSERT_TRUE(waitUntilStopped(alice))
        << faults::describe(faults::finishFaulty(alicesDir, alice));

    testgame::GameDir bobsDir;
    const faults::Rendezvous hold(bobsDir.path("hold.fifo"));
    const pid_t bob = faults::startFaulty(
        bobsDir, raceAndName("Bob", "at 15.5 screenshot " + hold.name() + "\nat 16.5 terminate\n"),
        faults::FaultOptions().withArgs(sharedArgs(bobsDir, shared)).withEnv(shimEnv(both)));
    // Bob's copy has recorded its score and waits; now Alice's goes on and ends.
    const bool bobWaits = hold.pass();
    kill(alice, SIGCONT);
    const faults::FaultRun alicesRun = faults::finishFaulty(alicesDir, alice, 120);
    ASSERT_TRUE(bobWaits) << faults::describe(faults::finishFaulty(bobsDir, bob));
    const faults::FaultRun bobsRun = faults::finishFaulty(bobsDir, bob, 120);
    ASSERT_EQ(alicesRun.status, 0) << faults::describe(alicesRun);
    ASSERT_EQ(bobsRun.status, 0) << faults::describe(bobsRun);

    auto root = platform::parsePlist(testgame::readText(shared.savedFile()));
    ASSERT_TRUE(root && root->isDict());
    std::vector<std::string> names = stringsOf(*root, "playerName");
    ASSERT_EQ(names.size(), 3u) << faults::describe(alicesRun) << faults::describe(bobsRun);
    EXPECT_EQ(names[0], "Old");
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Old", "Alice", "Bob"}));
    if (GetParam().lockFails) {
        // Each copy says once that the folder cannot be locked.
        for (const faults::FaultRun* run : {&alicesRun, &bobsRun})
            EXPECT_EQ(faults::countOf(run->err, "cannot be locked"), 1u) << run->err;
    }
}

INSTANTIATE_TEST_SUITE_P(Sharing, StoreFrozenCopy, ::testing::ValuesIn(kFrozenSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a folder without locks ------------------------------------------------------------------

// Copies on a folder whose filesystem has no flock, all saving at the same moment (the same
// race, the same frames): every one's score is on the board, each says once that the folder
// cannot be locked, and no lock file is left.
TEST(StoreSharing, WithoutLocksCopiesSavingAtOnceLoseNoScore) {
    std::mt19937 random(20270102);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testgame::GameDir shared;
        testgame::writeText(shared.savedFile(), kSeedStore);
        // With the old score, four copies' fill the board.
        const int copies = std::uniform_int_distribution<int>(2, 4)(random);
        std::vector<std::unique_ptr<testgame::GameDir>> dirs;
        std::vector<pid_t> pids;
        for (int i = 0; i < copies; ++i) {
            dirs.push_back(std::make_unique<testgame::GameDir>());
            pids.push_back(faults::startFaulty(
                *dirs.back(), raceAndName("P" + std::to_string(i), "at 15.5 terminate\n"),
                faults::FaultOptions()
                    .withArgs(sharedArgs(*dirs.back(), shared))
                    .withEnv(shimEnv({{"VANTREL_SHIM_FLOCK_FAILS", "1"}}))));
        }
        std::vector<std::string> expected{"Old"};
        for (int i = 0; i < copies; ++i) {
            const faults::FaultRun run = faults::finishFaulty(*dirs[i], pids[i], 120);
            ASSERT_EQ(run.status, 0) << faults::describe(run);
            EXPECT_EQ(faults::countOf(run.err, "cannot be locked"), 1u) << run.err;
            expected.push_back("P" + std::to_string(i));
        }
        auto root = platform::parsePlist(testgame::readText(shared.savedFile()));
        ASSERT_TRUE(root && root->isDict());
        std::vector<std::string> names = stringsOf(*root, "playerName");
        std::sort(names.begin() + 1, names.end());
        ASSERT_EQ(names, expected);
        EXPECT_FALSE(std::filesystem::exists(shared.data() / ".vantrel-lock"));
    }
}

// A lock file left by a copy killed in its save, or one older than any save takes, does not
// keep the folder locked.
TEST(StoreSharing, WithoutLocksALockFileOfNoCopyIsTakenOver) {
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // A pid that is nobody's: a child's that has ended.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const struct {
        const char* what;
        std::string owner;
        bool old;
    } cases[] = {
        {"its copy is gone", std::string(host) + " " + std::to_string(gone) + "\n", false},
        {"it is old, from another host", "elsewhere 1\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testgame::GameDir dir;
        testgame::writeText(dir.savedFile(), kSeedStore);
        const std::filesystem::path lock = dir.data() / ".vantrel-lock";
        testgame::writeText(lock, c.owner);
        if (c.old) {
            std::filesystem::last_write_time(
                lock, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
        }
        const faults::FaultRun run = faults::runFaulty(
            dir, chooseYellow("at 4.0 terminate\n"),
            faults::FaultOptions().withEnv(shimEnv({{"VANTREL_SHIM_FLOCK_FAILS", "1"}})));
        ASSERT_EQ(run.status, 0) << faults::describe(run);
        auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
        ASSERT_TRUE(root && root->isDict());
        EXPECT_EQ(stringOf(*root, "selectedCarColor"), "yellow") << run.err;
        EXPECT_FALSE(std::filesystem::exists(lock));
    }
}
