#pragma once
// Runs the real game binary under a fault: extra environment, and a set-up that runs in the
// child between fork and exec (a resource limit, a private mount namespace). Output goes to
// files in the run's folder; a run that hangs is killed after a time-out.
//
//   testgame::GameDir dir;
//   FaultRun run = runFaulty(dir, script, FaultOptions().withEnv({{"SDL_AUDIODRIVER", "x"}}));

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/run_game.h"

namespace faults {

struct FaultOptions {
    std::vector<std::pair<std::string, std::string>> env;  // set in the child
    std::vector<std::string> args;  // replaces the standard arguments when non-empty
    std::vector<std::string> extraArgs;
    // Runs in the child before exec; a false result ends the child with status 125.
    std::function<bool()> inChild;
    int timeoutSeconds = 300;

    FaultOptions withEnv(std::vector<std::pair<std::string, std::string>> e) const {
        FaultOptions o = *this;
        o.env = std::move(e);
        return o;
    }
    FaultOptions withArgs(std::vector<std::string> a) const {
        FaultOptions o = *this;
        o.args = std::move(a);
        return o;
    }
    FaultOptions withExtraArgs(std::vector<std::string> a) const {
        FaultOptions o = *this;
        o.extraArgs = std::move(a);
        return o;
    }
    FaultOptions withTimeout(int seconds) const {
        FaultOptions o = *this;
        o.timeoutSeconds = seconds;
        return o;
    }
    FaultOptions withChildSetUp(std::function<bool()> f) const {
        FaultOptions o = *this;
        o.inChild = std::move(f);
        return o;
    }
};

struct FaultRun {
    int status = -1;  // exit status, or 128 + signal
    bool timedOut = false;
    long maxRssKb = 0;  // the child's peak resident memory
    std::string out;
    std::string err;
};

using testgame::standardArgs;

/// The standard arguments of a run in a window rather than headless: the virtual clock,
/// dir/data as Documents, the source tree's resources and dir/script.txt.
inline std::vector<std::string> windowedArgs(const testgame::GameDir& dir) {
    return {"--fixed-step",
            "--data-dir",
            dir.data().string(),
            "--resources",
            VANTREL_TEST_RESOURCES,
            "--script",
            dir.path("script.txt").string()};
}

/// Starts the game under the fault and returns at once with its pid; finishFaulty waits.
inline pid_t startFaulty(const testgame::GameDir& dir, std::string_view script,
                         const FaultOptions& options = {}) {
    testgame::writeText(dir.path("script.txt"), script);
    std::vector<std::string> args{VANTREL_BINARY};
    const std::vector<std::string> given = options.args.empty() ? standardArgs(dir) : options.args;
    args.insert(args.end(), given.begin(), given.end());
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    return testgame::startGame(dir, std::move(args), {{}, options.env, options.inChild});
}

/// Waits for a game startFaulty started, killing it after timeoutSeconds.
inline FaultRun finishFaulty(const testgame::GameDir& dir, pid_t pid, int timeoutSeconds = 300) {
    FaultRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int wstatus = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &wstatus, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
        if (std::chrono::steady_clock::now() > deadline) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            wait4(pid, &wstatus, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = testgame::runStatus(wstatus);
    run.maxRssKb = usage.ru_maxrss;
    run.out = testgame::readText(dir.path("stdout.txt"));
    run.err = testgame::readText(dir.path("stderr.txt"));
    return run;
}

inline FaultRun runFaulty(const testgame::GameDir& dir, std::string_view script,
                          FaultOptions options = {}) {
    return finishFaulty(dir, startFaulty(dir, script, options), options.timeoutSeconds);
}

inline std::string describe(const FaultRun& run) {
    return "status " + std::to_string(run.status) + (run.timedOut ? " (timed out)" : "") +
           "\n--- stdout\n" + run.out + "--- stderr\n" + run.err;
}

/// A FIFO the game writes a screenshot into: a point where a running game waits, in the
/// middle of its script, until the test lets it go on by reading it.
class Rendezvous {
public:
    explicit Rendezvous(std::filesystem::path path) : path_(std::move(path)) {
        if (mkfifo(path_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
    }
    /// Waits (at most timeoutSeconds) until the game has reached the point and lets it go on;
    /// false when it never came.
    bool pass(int timeoutSeconds = 60) const {
        const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        bool connected = false;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        char buffer[65536];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    connected = true;
                } else if (n == 0 && connected) {
                    break;  // the game wrote all of it and closed its end
                }
            }
            if (std::chrono::steady_clock::now() > deadline)
                break;
        }
        close(fd);
        return connected;
    }
    std::string name() const { return path_.filename().string(); }

private:
    std::filesystem::path path_;
};

/// How often word stands in text (a message the game must give once, say).
inline std::size_t countOf(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

/// The names in a folder (for finding temporary files a write left behind).
inline std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace faults
