#pragma once
// What a device offers beyond SDL's own drivers. In a browser: the motion sensor and the
// vibration motor the page reaches. On a desktop: nothing (SDL's sensors, pads and haptics
// are all there is), so both answer "none".

#include <optional>

namespace platform {

/// The motion sensor's sideways reading in g, positive with the right side down; nullopt
/// when the device has reported no motion.
std::optional<float> deviceTiltX();

/// Runs the device's vibration motor for the given time; false when there is none.
bool deviceVibrate(int milliseconds);

}  // namespace platform
