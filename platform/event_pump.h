#pragma once
// Drains SDL's event queue into InputEvents and keeps the tilt: the device's motion sensor
// (a browser's devicemotion), else a real accelerometer (m/s^2 / 9.80665), else a gamepad's
// left stick, else the Left/Right arrow keys (held: eases toward -/+0.35 g; released: back to
// 0). SIGINT, SIGTERM and SIGHUP become Terminate.

#include <signal.h>

#include <map>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/input_event.h"
#include "platform/sdl_handles.h"

union SDL_Event;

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
    /// Sleeps until any platform event waits (input, a window change, a quit) or the seconds
    /// have passed; true when an event waits. The event stays for poll().
    bool waitForEvent(double seconds);
    /// Sleeps the seconds on the clock, as a hold that handles nothing; a request to close
    /// the window (or the process) ends it at once, and stays for poll(). A virtual clock,
    /// and a browser's, simply sleep.
    void holdUnlessQuit(Clock& clock, double seconds);

    /// The tilt's x in g for this step; a step with dt above 0 eases the arrow-key tilt one
    /// step of 1/60 s (platform/tilt.h).
    float tiltX(double dt);
    /// Scripts set a fixed tilt that wins over every device; nullopt gives the devices back.
    void setTiltOverride(std::optional<float> x) { override_ = x; }
    /// True while the tilt can change only with an event that wakes waitForEvent: no motion
    /// sensor is polled and the arrow-key tilt has finished easing. A still frame loop may
    /// then rest instead of reading the same tilt again.
    bool tiltHoldsStill() const;

    void startTextInput();
    void stopTextInput();

private:
    // One event into what it means for the game, by family (each may add nothing).
    void handle(const SDL_Event& event, std::vector<InputEvent>& out);
    void handleMouse(const SDL_Event& event, std::vector<InputEvent>& out);
    void handleFinger(const SDL_Event& event, std::vector<InputEvent>& out);
    void handleKey(const SDL_Event& event, std::vector<InputEvent>& out);  // and typed text
    void handleController(const SDL_Event& event, std::vector<InputEvent>& out);
    void handleWindow(const SDL_Event& event, std::vector<InputEvent>& out);  // and quitting
    void setActive(bool active, std::vector<InputEvent>& out);
    void openController(int deviceIndex);
    void openSensor();

    Display* display_;
    Haptics* haptics_;
    SensorPtr sensor_;
    GameControllerPtr controller_;
    std::optional<float> override_;
    float keyTilt_ = 0;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    unsigned sdlSubsystems_ = 0;  // what the pump started, quit with it
    bool sensorTried_ = false;
    bool active_ = true;                  // life-cycle state, so focus changes are reported once
    bool mouseDown_ = false;              // the left button's touch is in progress
    Point mousePoint_;                    // where that touch last was on screen
    Point pointer_;                       // the pointer's last position, for the wheel
    std::map<long long, Point> fingers_;  // touches in progress by id
    double wallOffset_ = 0;               // wall clock minus monotonic clock, for clock jumps
    struct sigaction previousHangUp_ {};  // SIGHUP's handler before the pump, given back
    bool hangUpInstalled_ = false;
};

}  // namespace platform
