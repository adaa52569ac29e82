#pragma once
// Who calls the frames. On a desktop a plain loop; in a browser the page's animation frame,
// with the page running in between (the display-link kind of loop).

#include <functional>

#include "platform/clock.h"

namespace platform {

/// Calls frame() until it returns false, then finished(). On a desktop both happen before
/// this returns. In a browser it hands the loop to the page and never returns to its caller
/// (whose locals stay alive): frame() runs on the animation frames, none before
/// clock.resumesAt(), and finished() when a frame returns false.
void runMainLoop(const Clock& clock, std::function<bool()> frame, std::function<void()> finished);

/// Waits until an event arrives or the time is up; true when an event came. A browser cannot
/// wait: there the main loop holds its frames back until either happens, and this returns
/// true at once.
bool waitForEvents(double seconds);

}  // namespace platform
