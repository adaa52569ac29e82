#include "platform/clock.h"

#include <emscripten.h>

#include <algorithm>

namespace platform {

// In a browser the clock reads the page's monotonic time and never blocks: a sleep notes when
// it ends, and the main loop starts no frame before that.
RealClock::RealClock()
    : start_(static_cast<unsigned long long>(emscripten_get_now() * 1000.0)), frequency_(1e6) {}

double RealClock::now() const {
    return (emscripten_get_now() * 1000.0 - static_cast<double>(start_)) / frequency_;
}

void RealClock::sleep(double seconds) {
    if (!(seconds > 0))
        return;
    resumesAt_ = std::max(resumesAt_, now() + seconds);
}

}  // namespace platform
