/*
 * Reports no tilt reading and no vibration, whatever is asked.
 */
#include "platform/device.h"

namespace platform {

std::optional<float> deviceTiltX() {
    return std::nullopt;
}

bool deviceVibrate(int /*milliseconds*/) {
    return false;
}

}  // namespace platform
