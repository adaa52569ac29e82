#include "platform/device.h"

#include <SDL.h>
#include <emscripten.h>

#include <cmath>

extern "C" int vantrel_js_vibrate(int milliseconds);  // web/library_vantrel.js

namespace platform {

namespace {

/// The last sideways reading the page passed on (devicemotion), in g.
std::optional<float>& motionReading() {
    static std::optional<float> reading;
    return reading;
}

}  // namespace

std::optional<float> deviceTiltX() {
    return motionReading();
}

bool deviceVibrate(int milliseconds) {
    return vantrel_js_vibrate(milliseconds) != 0;
}

}  // namespace platform

/// The page's devicemotion reading, already turned into the game's tilt: g, positive with the
/// right side down, in the screen's portrait frame.
extern "C" EMSCRIPTEN_KEEPALIVE void vantrel_page_motion(float tiltX) {
    if (!std::isfinite(tiltX))
        return;
    if (!platform::motionReading()) {
        // The first reading: a loop resting on a still tilt must look again (an event the
        // pump lets pass wakes it).
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
    platform::motionReading() = tiltX;
}
