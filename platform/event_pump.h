#pragma once
// Drains SDL's event queue into InputEvents and keeps the tilt: a real accelerometer
// (m/s^2 / 9.80665), else a gamepad's left stick, else the Left/Right arrow keys (held: eases
// toward -/+0.35 g; released: back to 0). SIGINT and SIGTERM become Terminate.

#include <optional>
#include <vector>

#include "platform/input_event.h"
#include "platform/sdl_handles.h"

namespace platform {

class Display;
class Haptics;

class EventPump {
public:
    EventPump(Display* display, Haptics* haptics);  // either may be null
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Everything that arrived since the last call, in order. Touches outside the logical
    /// screen (over the letterbox bars) are dropped. F11 and Alt+Enter toggle full screen here.
    std::vector<InputEvent> poll();

    /// The tilt's x in g for this frame; dt eases the arrow-key tilt.
    float tiltX(double dt);
    /// Scripts set a fixed tilt that wins over every device; nullopt gives the devices back.
    void setTiltOverride(std::optional<float> x) { override_ = x; }

    void startTextInput();
    void stopTextInput();

private:
    Display* display_;
    Haptics* haptics_;
    SensorPtr sensor_;
    GameControllerPtr controller_;
    std::optional<float> override_;
    float keyTilt_ = 0;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
};

}  // namespace platform
