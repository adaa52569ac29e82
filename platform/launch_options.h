#pragma once
// The command line of the game binary. Parsing never exits; the caller prints and exits.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct LaunchOptions {
    bool headless = false;   // dummy video/audio, software renderer on a 320x480 surface
    bool fixedStep = false;  // virtual clock: 1/60 s a frame, no real waiting (implied by headless)
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> resources;
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> script;
    /// The world board's server ("http://host:port"), for this run and remembered after it.
    std::optional<std::string> server;
    std::optional<std::filesystem::path> replay;  // a run file to watch instead of the menu
    std::optional<std::filesystem::path> verify;  // a run file to check, with no window at all
    std::optional<std::filesystem::path> open;    // a shared run to play (a run file or a link)
    bool timedemo = false;
    int scale = 0;  // 0: remembered or default (x2)
    bool fullscreen = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    std::optional<LaunchOptions> options;
    std::string error;  // set when options is empty: what is wrong, naming the flag
};

ParseResult parseLaunchOptions(int argc, const char* const* argv);

/// The --help text.
std::string launchUsage();

}  // namespace platform
