/*
 * Measures time as performance-counter ticks since construction divided by the counter's
 * frequency, and sleeps with nanosleep.
 */
#include "platform/clock.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <ctime>

namespace platform {

RealClock::RealClock()
    : start_(SDL_GetPerformanceCounter()),
      frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double RealClock::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
}

void RealClock::sleep(double seconds) {
    // Written as a negation so that NaN returns here too.
    if (!(seconds > 0))
        return;
    // nanosleep rather than SDL_Delay: millisecond granularity is too coarse for frame pacing.
    timespec request{};
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    // A signal ends nanosleep early and leaves the unslept time here, so the loop sleeps only for
    // the rest.
    timespec remaining{};
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR) request = remaining;
}

}  // namespace platform
