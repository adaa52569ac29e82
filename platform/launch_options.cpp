/*
 * Turns the command line into a LaunchOptions or a message saying what is wrong.
 * parseLaunchOptions splits each argument into flag and value, asks isSwitch and takesValue
 * whether a value belongs to it, then checks and stores it. The first error ends parsing and
 * leaves no options at all. Rules that join several flags are applied after the loop, so flags may
 * come in a different order; a repeated flag keeps its last value.
 */
#include "platform/launch_options.h"

#include <charconv>
#include <string_view>

namespace platform {

namespace {

// A flag must be listed here or in isSwitch and also handled in the chain in parseLaunchOptions.
// Unlisted, it is refused as unknown; listed but not handled, it is accepted and has no effect.
bool takesValue(std::string_view flag) {
    return flag == "--data-dir" || flag == "--resources" || flag == "--seed" ||
           flag == "--script" || flag == "--scale" || flag == "--server" || flag == "--replay" ||
           flag == "--verify" || flag == "--open";
}

bool isSwitch(std::string_view flag) {
    return flag == "--headless" || flag == "--fixed-step" || flag == "--timedemo" ||
           flag == "--fullscreen" || flag == "--help" || flag == "--version";
}

/// A whole decimal number, no sign, no spaces, no trailing characters.
template <typename T>
std::optional<T> parseUnsigned(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    T value{};
    // from_chars stops at the first character that is not a digit and reports overflow in ec. So
    // "12x" fails because end falls short of the text's end, and "4294967296" fails for a 32-bit
    // type, while "007" is accepted as 7.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

ParseResult parseLaunchOptions(int argc, const char* const* argv) {
    ParseResult result;
    auto fail = [&result](std::string message) {
        result.options.reset();
        result.error = std::move(message);
        return result;
    };
    LaunchOptions options;
    for (int i = 1; i < argc; ++i) {
        // A null entry reads as an empty argument, which is then refused as an unknown flag.
        const std::string_view arg = argv[i] ? argv[i] : "";
        std::string_view flag = arg;
        std::optional<std::string_view> value;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            flag = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (isSwitch(flag)) {
            if (value)
                return fail(std::string(flag) + " takes no value");
        } else if (takesValue(flag)) {
            if (!value) {
                // A following flag is not a value: "--script --headless" forgot the file.
                if (i + 1 >= argc || argv[i + 1] == nullptr ||
                    std::string_view(argv[i + 1]).starts_with("--")) {
                    return fail(std::string(flag) + " needs a value");
                }
                // Moves past the value, so the loop does not read it as a flag. A value that
                // itself starts with "--" has to use the "=" form. One dash is let through here:
                // "--seed -5" gets as far as parseUnsigned, which refuses it.
                value = argv[++i];
            }
            // Catches "--data-dir=" as well as an empty argument after the flag.
            if (value->empty())
                return fail(std::string(flag) + " needs a value");
        } else {
            return fail("unknown flag " + std::string(arg));
        }

        // From here on, a flag that takes a value has one that is not empty; reading *value below
        // depends on that.
        if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--fixed-step") {
            options.fixedStep = true;
        } else if (flag == "--timedemo") {
            options.timedemo = true;
        } else if (flag == "--fullscreen") {
            options.fullscreen = true;
        } else if (flag == "--help") {
            options.help = true;
        } else if (flag == "--version") {
            options.version = true;
        } else if (flag == "--data-dir") {
            options.dataDir = std::filesystem::path(*value);
        } else if (flag == "--resources") {
            options.resources = std::filesystem::path(*value);
        } else if (flag == "--script") {
            options.script = std::filesystem::path(*value);
        } else if (flag == "--server") {
            // Whitespace is refused anywhere in the address, not just at its ends.
            if (!(value->starts_with("http://") || value->starts_with("https://")) ||
                value->find_first_of(" \t\r\n") != std::string_view::npos) {
                return fail("--server " + std::string(*value) +
                            ": must be an address such as http://127.0.0.1:8080");
            }
            options.server = std::string(*value);
        } else if (flag == "--replay") {
            options.replay = std::filesystem::path(*value);
        } else if (flag == "--verify") {
            options.verify = std::filesystem::path(*value);
        } else if (flag == "--open") {
            options.open = std::filesystem::path(*value);
        } else if (flag == "--seed") {
            const auto seed = parseUnsigned<std::uint32_t>(*value);
            if (!seed) {
                return fail("--seed " + std::string(*value) +
                            ": must be an unsigned 32-bit integer (0 to 4294967295)");
            }
            options.seed = *seed;
        } else if (flag == "--scale") {
            const auto scale = parseUnsigned<unsigned>(*value);
            // 0 is refused because LaunchOptions uses it to mean that no scale was given. The
            // upper bound also keeps the cast to int exact.
            if (!scale || *scale < 1 || *scale > 8) {
                return fail("--scale " + std::string(*value) +
                            ": must be a whole number from 1 to 8");
            }
            options.scale = static_cast<int>(*scale);
        }
    }
    // Tested after the loop because --script may follow --timedemo. "--timedemo --help" passes
    // without a script.
    if (options.timedemo && !options.script && !options.help && !options.version) {
        return fail("--timedemo needs --script FILE");
    }
    if (options.headless)
        options.fixedStep = true;
    result.options = std::move(options);
    return result;
}

// The text is written by hand, apart from the flag lists above, so a new flag needs its line here
// too.
std::string launchUsage() {
    return "usage: vantrel [--headless] [--fixed-step] [--data-dir DIR] [--resources DIR]\n"
           "               [--seed N] [--script FILE] [--timedemo] [--scale N] [--fullscreen]\n"
           "               [--server URL] [--replay FILE] [--verify FILE] [--open FILE]\n"
           "               [--help] [--version]\n"
           "\n"
           "  --headless       no window and no sound: draw offscreen at 320x480 (implies\n"
           "                   --fixed-step)\n"
           "  --fixed-step     every frame advances time by exactly 1/60 s, no real waiting\n"
           "  --data-dir DIR   the folder that holds the saved settings and scores\n"
           "  --resources DIR  where images, atlases and sounds are loaded from\n"
           "  --seed N         seed the random source (0 to 4294967295)\n"
           "  --script FILE    run the timed input commands of FILE\n"
           "  --timedemo       with --script: print frame figures at exit\n"
           "  --scale N        window size: N times 320x480 (1 to 8)\n"
           "  --replay FILE    watch the run in FILE (a race saved in runs/ of the data folder)\n"
           "  --verify FILE    play the run in FILE again with no window and print\n"
           "                   score=N steps=S hash=H; exit 0 when it ends as recorded, 3 when\n"
           "                   not, 2 when the file cannot be read\n"
           "  --fullscreen     start in full screen (F11 or Alt+Enter toggles it)\n"
           "  --server URL     the world board's server (http://host:port), kept for later\n"
           "                   runs; scores go there only while \"World board\" is on\n"
           "  --open FILE      a shared run (a run file, or a file holding its link): play\n"
           "                   it, then offer to race its ghost\n"
           "  --help           show this text and exit\n"
           "  --version        show the version and exit\n"
           "\n"
           "Values may also be given as --flag=value.\n";
}

}  // namespace platform
