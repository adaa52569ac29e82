#include "platform/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

void runMainLoop(const Clock& /*clock*/, std::function<bool()> frame,
                 std::function<void()> finished) {
    while (frame()) {
    }
    finished();
}

bool waitForEvents(double seconds) {
    // Whole milliseconds, rounded up: waking a little early would only come back for the
    // remainder; SDL takes an int, and anything past a minute is capped (the caller loops).
    const double ms = std::ceil(std::clamp(seconds, 0.0, 60.0) * 1000);
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1;
}

}  // namespace platform
