#pragma once
// Vibration: rumble on a connected gamepad, else an SDL haptic device, else the device's own
// motor (a browser's vibration call), else nothing.
// Every request is counted, whether or not a motor was there to run it.

#include "platform/sdl_handles.h"

namespace platform {

class Haptics {
public:
    Haptics();
    ~Haptics();
    /// A short buzz (about 0.4 s). Returns whether a device took it.
    bool vibrate();
    int count() const { return count_; }
    /// Called by the event pump when pads come and go.
    void setController(_SDL_GameController* controller) { controller_ = controller; }

private:
    _SDL_GameController* controller_ = nullptr;  // owned by the event pump
    HapticPtr haptic_;  // the first rumble-capable haptic device, opened on first use
    bool hapticTried_ = false;
    int count_ = 0;
};

}  // namespace platform
