// Many rounds of two to eight copies of the store saving into one folder at once, some killed at
// a random moment and some stopped for a while in the middle (inside a save, holding the lock,
// or not): no copy that finished its save ever loses its score. VANTREL_STORE_ROUNDS sets the
// number of rounds (320 by default).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/plist.h"
#include "race_rules.h"
#include "settings_store.h"
#include "support/run_game.h"

namespace {

struct Row {
    std::string score;
    std::string name;
    bool operator==(const Row&) const = default;
};

/// A copy of the game: loads, records its row, waits for the start, then saves until the
/// save is done (a save that waits for another copy's lock is tried again).
[[noreturn]] void runCopy(const std::filesystem::path& folder, const Row& row, int startFd) {
    SettingsStore store(folder);
    store.read();
    store.applyDefaults();
    race_rules::recordScore(store.arrScore(), store.arrPlayerName(), row.score, row.name);
    char c;
    if (read(startFd, &c, 1) != 0)
        _exit(3);
    for (int tries = 0; tries < 10000; ++tries) {
        switch (store.write()) {
            case SettingsStore::Saved::Done:
                _exit(0);
            case SettingsStore::Saved::Pending:
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                break;
            default:
                _exit(2);
        }
    }
    _exit(4);
}

std::vector<Row> boardIn(const std::filesystem::path& file) {
    std::vector<Row> rows;
    const auto root = platform::parsePlist(platform::readFile(file).value_or(""));
    if (!root || !root->isDict())
        return rows;
    const auto* scores = root->find("score");
    const auto* names = root->find("playerName");
    for (std::size_t i = 0; scores && names && i < scores->array.size(); ++i)
        rows.push_back({scores->array[i].string, names->array[i].string});
    return rows;
}

}  // namespace

TEST(StoreRounds, CopiesKilledOrStoppedAtRandomLoseNoFinishedScore) {
    const char* asked = std::getenv("VANTREL_STORE_ROUNDS");
    const int rounds = asked != nullptr ? std::max(1, std::atoi(asked)) : 320;
    std::mt19937 random(20270102);
    int processes = 0, killed = 0, stopped = 0, finished = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testgame::GameDir dir;
        const int copies = std::uniform_int_distribution<int>(2, 8)(random);
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> pids;
        std::vector<Row> rows;
        for (int i = 0; i < copies; ++i) {
            rows.push_back({std::to_string(10 + i), "copy " + std::to_string(i)});
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(start[1]);
                runCopy(dir.data(), rows.back(), start[0]);
            }
            pids.push_back(pid);
        }
        processes += copies;
        close(start[0]);
        close(start[1]);  // every copy saves now

        // Some are killed, one may be stopped for a while, each at a moment of its own.
        std::vector<std::pair<int, pid_t>> events;  // (microseconds, pid): negative pid stops
        std::uniform_int_distribution<int> when(0, 3000);
        std::bernoulli_distribution kill(0.3);
        for (pid_t pid : pids) {
            if (kill(random))
                events.push_back({when(random), pid});
        }
        const bool stopOne = round % 4 == 0;
        const pid_t frozen =
            pids[std::uniform_int_distribution<std::size_t>(0, pids.size() - 1)(random)];
        if (stopOne)
            events.push_back({when(random), -frozen});
        std::sort(events.begin(), events.end());
        const auto began = std::chrono::steady_clock::now();
        for (const auto& [at, pid] : events) {
            std::this_thread::sleep_until(began + std::chrono::microseconds(at));
            ::kill(pid < 0 ? -pid : pid, pid < 0 ? SIGSTOP : SIGKILL);
        }
        if (stopOne) {
            // Long enough for every other copy to find the lock taken, if it holds it.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ::kill(frozen, SIGCONT);
            ++stopped;
        }

        std::vector<Row> done;
        for (std::size_t i = 0; i < pids.size(); ++i) {
            int status = 0;
            ASSERT_EQ(waitpid(pids[i], &status, 0), pids[i]);
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << "copy " << i << " could not save";
                done.push_back(rows[i]);
            } else {
                ++killed;
            }
        }
        finished += static_cast<int>(done.size());

        // Every finished copy's row is on the board, unless five better ones are; nothing on
        // it that no copy recorded, and nothing twice.
        const std::vector<Row> board = boardIn(dir.savedFile());
        ASSERT_LE(board.size(), race_rules::kMaxEntries);
        for (const Row& row : board) {
            EXPECT_EQ(std::count(board.begin(), board.end(), row), 1) << row.name;
            EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row.name;
        }
        for (const Row& row : done) {
            if (std::find(board.begin(), board.end(), row) != board.end())
                continue;
            const auto better = std::count_if(board.begin(), board.end(), [&](const Row& r) {
                return std::stoi(r.score) >= std::stoi(row.score);
            });
            EXPECT_EQ(better, 5) << row.name << " finished its save and is not on the board";
        }
        if (HasFailure())
            break;
    }
    std::printf("%d rounds, %d copies: %d finished, %d killed, %d stopped for a while\n", rounds,
                processes, finished, killed, stopped);
}
