#pragma once
// Runs the real game binary under a fault: extra environment, and a set-up that runs in the
// child between fork and exec (a resource limit, a private mount namespace). Output goes to
// files in the run's folder; a run that hangs is killed after a time-out.
//
//   testgame::GameDir dir;
//   FaultRun run = runFaulty(dir, script, FaultOptions().withEnv({{"SDL_AUDIODRIVER", "x"}}));

#include <signal.h>
#include <sys/resource.h>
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

inline FaultRun runFaulty(const testgame::GameDir& dir, std::string_view script,
                          FaultOptions options = {}) {
    testgame::writeText(dir.path("script.txt"), script);
    std::vector<std::string> args{VANTREL_BINARY};
    const std::vector<std::string> given = options.args.empty() ? standardArgs(dir) : options.args;
    args.insert(args.end(), given.begin(), given.end());
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    const pid_t pid = testgame::startGame(dir, std::move(args), {{}, options.env, options.inChild});

    FaultRun run;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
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

inline std::string describe(const FaultRun& run) {
    return "status " + std::to_string(run.status) + (run.timedOut ? " (timed out)" : "") +
           "\n--- stdout\n" + run.out + "--- stderr\n" + run.err;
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
