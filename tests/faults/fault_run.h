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

/// The standard arguments: headless, dir/data as Documents, the given resources (default: the
/// source tree's), seed 1, and dir/script.txt.
inline std::vector<std::string> standardArgs(
    const testgame::GameDir& dir, const std::string& resources = VANTREL_TEST_RESOURCES) {
    return {"--headless",  "--data-dir", dir.data().string(),
            "--resources", resources,    "--seed",
            "1",           "--script",   dir.path("script.txt").string()};
}

inline FaultRun runFaulty(const testgame::GameDir& dir, std::string_view script,
                          FaultOptions options = {}) {
    testgame::writeText(dir.path("script.txt"), script);
    std::vector<std::string> args{VANTREL_BINARY};
    const std::vector<std::string> given = options.args.empty() ? standardArgs(dir) : options.args;
    args.insert(args.end(), given.begin(), given.end());
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

    const std::string outPath = dir.path("stdout.txt").string();
    const std::string errPath = dir.path("stderr.txt").string();
    const std::string cwd = dir.root().string();
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0)
            _exit(127);
        if (options.inChild && !options.inChild())
            _exit(125);
        execv(argv[0], argv.data());
        _exit(127);
    }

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
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.maxRssKb = usage.ru_maxrss;
    run.out = testgame::readText(outPath);
    run.err = testgame::readText(errPath);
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
