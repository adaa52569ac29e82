#pragma once
// Runs the real game binary (VANTREL_BINARY) headless with a script, in a temporary folder,
// and hands back its exit status, its output and the state dumps it wrote.
//
//   GameDir dir;                                   // a fresh temporary folder, removed after
//   GameRun run = runGame(dir, "at 0 dump a.json\n");
//   testjson::Json state = dir.dump("a.json");

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/json.h"

namespace testgame {

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

/// A temporary folder for one run: the script, the dumps and, in data/, the Documents folder.
class GameDir {
public:
    GameDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantrel-game-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        std::filesystem::create_directories(data());
    }
    /// A folder at a given place, made when missing and kept afterwards (for a run that
    /// several test processes share, support/shared_run.h).
    explicit GameDir(std::filesystem::path root) : root_(std::move(root)), keep_(true) {
        std::filesystem::create_directories(data());
    }
    ~GameDir() {
        std::error_code ec;
        if (!keep_)
            std::filesystem::remove_all(root_, ec);
    }
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path data() const { return root_ / "data"; }
    std::filesystem::path path(const std::string& name) const { return root_ / name; }
    std::filesystem::path savedFile() const { return data() / "SelectedColor.txt"; }
    /// A dump the run wrote, by file name (relative to root).
    testjson::Json dump(const std::string& name) const {
        return testjson::Json::parse(readText(path(name)));
    }

private:
    std::filesystem::path root_;
    bool keep_ = false;
};

struct GameRun {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

struct RunOptions {
    std::vector<std::string> args;  // instead of the standard ones (headless, dirs, seed, script)
    bool standardArgs = true;
    std::vector<std::string> extraArgs;
    std::vector<std::string> unsetEnv;  // variables removed from the child's environment
};

/// The standard arguments: headless, dir/data as Documents, the given resources (default: the
/// source tree's), seed 1, and dir/script.txt.
inline std::vector<std::string> standardArgs(
    const GameDir& dir, const std::string& resources = VANTREL_TEST_RESOURCES) {
    return {"--headless",  "--data-dir", dir.data().string(),
            "--resources", resources,    "--seed",
            "1",           "--script",   dir.path("script.txt").string()};
}

/// What a run's child does between fork and exec, in this order: its environment is changed,
/// its output goes to dir/stdout.txt and dir/stderr.txt, then afterRedirect runs (a false
/// result ends the child with status 125).
struct ChildSetUp {
    std::vector<std::string> unsetEnv;
    std::vector<std::pair<std::string, std::string>> setEnv;
    std::function<bool()> afterRedirect;
};

/// Starts the binary, args[0], with the rest of args, in dir (the working directory, so
/// relative dump names land there); returns the child's pid. A child that cannot redirect its
/// output, change to dir or exec ends with status 127.
inline pid_t startGame(const GameDir& dir, std::vector<std::string> args, const ChildSetUp& child) {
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
        for (const std::string& name : child.unsetEnv) unsetenv(name.c_str());
        for (const auto& [name, value] : child.setEnv) setenv(name.c_str(), value.c_str(), 1);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0)
            _exit(127);
        if (child.afterRedirect && !child.afterRedirect())
            _exit(125);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

/// A finished child's wait status as the runs report it: its exit status, or 128 + signal.
inline int runStatus(int wstatus) {
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

/// Runs the binary in dir with the standard arguments, plus extraArgs.
inline GameRun runGame(const GameDir& dir, std::string_view script, RunOptions options = {}) {
    writeText(dir.path("script.txt"), script);
    std::vector<std::string> args{VANTREL_BINARY};
    if (options.standardArgs) {
        for (auto& a : standardArgs(dir)) args.push_back(std::move(a));
    }
    for (auto& a : options.args) args.push_back(a);
    for (auto& a : options.extraArgs) args.push_back(a);

    const pid_t pid = startGame(dir, std::move(args), {options.unsetEnv, {}, {}});
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    GameRun run;
    run.status = runStatus(wstatus);
    run.out = readText(dir.path("stdout.txt"));
    run.err = readText(dir.path("stderr.txt"));
    return run;
}

/// A readable description of a run for assertion messages.
inline std::string describe(const GameRun& run) {
    return "status " + std::to_string(run.status) + "\n--- stdout\n" + run.out + "--- stderr\n" +
           run.err;
}

}  // namespace testgame
