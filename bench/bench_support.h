#pragma once
// What the engine benchmarks share: the frame step, where Resources/ is, and the headless
// world they draw in.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/director.h"
#include "platform/display.h"
#include "platform/fonts.h"

namespace bench {

inline constexpr double kFrame = 1.0 / 60.0;

/// VANTREL_RESOURCES when set, else the source tree's Resources/.
inline std::filesystem::path resources() {
    if (const char* env = std::getenv("VANTREL_RESOURCES"))
        return env;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources";
}

/// The headless display (SDL's dummy drivers unless the caller chose others), fonts and a
/// director, made once per benchmark run; a display that cannot open ends the program, with
/// the benchmark's name in the message.
class World {
public:
    explicit World(const char* benchmark) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::DisplayOptions options;
        options.headless = true;
        options.vsync = false;
        std::string error;
        display = platform::Display::open(options, &error);
        if (!display) {
            std::fprintf(stderr, "%s: %s\n", benchmark, error.c_str());
            std::exit(1);
        }
        fonts = std::make_unique<platform::FontLibrary>();
        engine::Director::setServices({&display->renderer(), fonts.get(), resources()});
    }
    ~World() {
        engine::Director::purgeSharedDirector();
        fonts.reset();
        display.reset();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::unique_ptr<platform::Display> display;
    std::unique_ptr<platform::FontLibrary> fonts;
};

}  // namespace bench
