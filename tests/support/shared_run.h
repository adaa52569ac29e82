#pragma once
// One run of the game shared by every test of a suite. CTest starts each test in a process of
// its own, so a run made in SetUpTestSuite would be made again for every test; here the first
// process to ask runs the game into VANTREL_SHARED_RUNS/<name>, under a lock, and every other
// process (at the same time or later) waits for it and reads the same run. A run is made again
// when its script, its set-up or the binary differ from the recorded one. The folder lives for
// one ctest invocation: a CTest fixture removes it before the tests and after them.
//
//   static void SetUpTestSuite() { run_ = testgame::sharedRun("LevelRace", script); }

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/run_game.h"

namespace testgame {

struct SharedRun {
    explicit SharedRun(std::filesystem::path root) : dir(std::move(root)) {}
    GameDir dir;  // the script, the dumps and data/ of the one run
    GameRun result;
};

namespace shared_run_detail {

/// Holds an exclusive lock on a file while it lives.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path)
        : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ < 0)
            throw std::runtime_error("cannot open the lock " + path.string());
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                throw std::runtime_error("cannot lock " + path.string());
            }
        }
    }
    ~FileLock() { close(fd_); }  // closing drops the lock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

/// What the run depends on besides the resources: the binary (its size and time) and what the
/// suite gave (the script and a description of the set-up).
inline std::string runKey(const std::string& script, const std::string& setUp) {
    const std::filesystem::path binary = VANTREL_BINARY;
    const auto stamp = std::filesystem::last_write_time(binary).time_since_epoch().count();
    return std::string(VANTREL_BINARY) + "\n" + std::to_string(std::filesystem::file_size(binary)) +
           " " + std::to_string(stamp) + "\n" + setUp + "\n" + script;
}

}  // namespace shared_run_detail

/// The suite's run of `script`: made once (prepare, given the fresh folder, runs first, e.g.
/// to write a saved file; setUp names what it does, for the key), then read by every test.
inline std::unique_ptr<SharedRun> sharedRun(const std::string& name, const std::string& script,
                                            const std::function<void(const GameDir&)>& prepare = {},
                                            const std::string& setUp = "") {
    namespace fs = std::filesystem;
    const fs::path base = VANTREL_SHARED_RUNS;
    fs::create_directories(base);
    const shared_run_detail::FileLock lock(base / (name + ".lock"));
    const fs::path root = base / name;
    const std::string key = shared_run_detail::runKey(script, setUp);
    const fs::path keyFile = root / "key.txt";
    const fs::path statusFile = root / "status.txt";
    if (!fs::exists(keyFile) || readText(keyFile) != key) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        SharedRun fresh(root);
        if (prepare)
            prepare(fresh.dir);
        const GameRun run = runGame(fresh.dir, script);
        writeText(statusFile, std::to_string(run.status));
        writeText(keyFile, key);  // last: a run cut short is made again
    }
    auto run = std::make_unique<SharedRun>(root);
    run->result.status = std::stoi(readText(statusFile));
    run->result.out = readText(run->dir.path("stdout.txt"));
    run->result.err = readText(run->dir.path("stderr.txt"));
    return run;
}

}  // namespace testgame
