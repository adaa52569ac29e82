#include "platform/event_pump.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/device.h"
#include "platform/display.h"
#include "platform/haptics.h"
#include "platform/main_loop.h"
#include "platform/tilt.h"

namespace platform {

namespace {

constexpr float kStandardGravity = 9.80665f;
constexpr float kStickFullTilt = 0.5f;   // g at full stick
constexpr float kStickDeadZone = 0.12f;  // of the stick's travel
constexpr double kClockJumpSeconds = 2.0;

// The right and bottom edges are exclusive: x = 319.5 is on the screen, x = 320 is not.
bool onScreen(Point p) {
    return p.x >= 0 && p.x < kScreenWidth && p.y >= 0 && p.y < kScreenHeight;
}

// Setting the wall clock does not move the steady clock, so this difference stays nearly constant
// until someone changes the time. On Linux the steady clock also stands still during suspend, so
// waking from a sleep shifts it too.
double wallMinusMonotonic() {
    using namespace std::chrono;
    const double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    const double mono = duration<double>(steady_clock::now().time_since_epoch()).count();
    return wall - mono;
}

InputEvent touch(InputEvent::Type type, Point p, long long id) {
    InputEvent e;
    e.type = type;
    e.point = p;
    e.touchId = id;
    return e;
}

InputEvent keyDown(Key key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = key;
    return e;
}

/// Off the logical screen: hovers nothing.
constexpr Point kNowhere{-1, -1};

// Every position outside the logical screen becomes the same kNowhere, so the game need not check
// for letterbox coordinates.
InputEvent hover(Point p) {
    InputEvent e;
    e.type = InputEvent::Type::Hover;
    e.point = onScreen(p) ? p : kNowhere;
    return e;
}

InputEvent plain(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    return e;
}

/// The game's key for an SDL key press, or Key::None.
Key keyFor(SDL_Keycode sym, Uint16 mod) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_TAB:
            return (mod & KMOD_SHIFT) ? Key::ShiftTab : Key::Tab;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_p:
            return Key::P;
        case SDLK_PAUSE:
            return Key::Pause;
        default:
            return Key::None;
    }
}

/// Keys that mean something when held down and repeating.
bool repeats(Key key) {
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down ||
           key == Key::Backspace || key == Key::Delete || key == Key::PageUp ||
           key == Key::PageDown;
}

// The pad's direction buttons and Start become ordinary keyboard keys, while A and B keep keys of
// their own. These presses don't set leftHeld_ or rightHeld_, so the direction buttons never tilt.
Key keyForButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::GamepadB;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::Return;
        default:
            return Key::None;
    }
}

/// The terminal closed: end as SIGTERM does (SDL's handler turns that into a quit event, which
/// ends the game with its save). raise() is safe in a signal handler.
void hangUp(int) {
    raise(SIGTERM);
}

}  // namespace

// Either pointer may be null, as each use checks first. The destructor still calls haptics, so
// that object must outlive the pump. Taking the clock offset here gives the first poll() something
// to compare with.
EventPump::EventPump(Display* display, Haptics* haptics)
    : display_(display), haptics_(haptics), wallOffset_(wallMinusMonotonic()) {
    // Reference-counted by SDL: these stay up while the pump lives, whoever else uses them.
    // The events subsystem also turns SIGINT and SIGTERM into SDL_QUIT.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
        sdlSubsystems_ |= SDL_INIT_EVENTS;
    // SIGHUP too, unless someone chose to ignore it (nohup).
    struct sigaction hup {};
    hup.sa_handler = hangUp;
    sigemptyset(&hup.sa_mask);
    struct sigaction previous {};
    // The first call passes no new action and only reads the current one; the second installs
    // hangUp and keeps the old action for the destructor to put back.
    if (sigaction(SIGHUP, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN &&
        sigaction(SIGHUP, &hup, &previousHangUp_) == 0) {
        hangUpInstalled_ = true;
    }
    // Pads and sensors are extras: if one fails to start, its bit stays out of sdlSubsystems_ and
    // the pump works without it. Recording only what succeeded keeps the destructor's quit
    // balanced with SDL's reference counts.
    for (Uint32 optional :
         {static_cast<Uint32>(SDL_INIT_GAMECONTROLLER), static_cast<Uint32>(SDL_INIT_SENSOR)}) {
        if (SDL_InitSubSystem(optional) == 0)
            sdlSubsystems_ |= optional;
    }
    // Text arrives only while a text field asks for it.
    SDL_StopTextInput();
}

// The order matters: haptics must drop the controller pointer before the controller is closed, and
// the controller and sensor must be closed before their SDL subsystems quit.
EventPump::~EventPump() {
    if (hangUpInstalled_)
        sigaction(SIGHUP, &previousHangUp_, nullptr);
    if (haptics_)
        haptics_->setController(nullptr);
    controller_.reset();
    sensor_.reset();
    if (sdlSubsystems_ != 0)
        SDL_QuitSubSystem(sdlSubsystems_);
}

std::vector<InputEvent> EventPump::poll() {
    std::vector<InputEvent> out;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event, out);

    const double offset = wallMinusMonotonic();
    // The baseline moves only when a jump is reported. Setting the clock an hour ahead gives one
    // TimeChange and the next poll is quiet. A shift of 1.5 s passes unreported but still counts,
    // so another 1 s the same way makes 2.5 s and is reported.
    if (std::abs(offset - wallOffset_) > kClockJumpSeconds) {
        wallOffset_ = offset;
        out.push_back(plain(InputEvent::Type::TimeChange));
    }
    return out;
}

bool EventPump::waitForEvent(double seconds) {
    return waitForEvents(seconds);
}

void EventPump::holdUnlessQuit(Clock& clock, double seconds) {
#if defined(__EMSCRIPTEN__)
    const bool blocks = false;  // the page's loop notes the sleep; nothing may block it
#else
    const bool blocks = !clock.isVirtual();
#endif
    if (!blocks) {
        clock.sleep(seconds);
        return;
    }
    // Short naps, each ended by a look for the quit: closing the window at launch must not
    // wait for the hold.
    constexpr double kNap = 0.01;
    const double until = clock.now() + seconds;
    for (double left = seconds; left > 0; left = until - clock.now()) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
            return;
        clock.sleep(std::min(left, kNap));
    }
}

void EventPump::handle(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            handleMouse(event, out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            handleKey(event, out);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
            handleController(event, out);
            break;
        case SDL_WINDOWEVENT:
        case SDL_APP_LOWMEMORY:
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            handleWindow(event, out);
            break;
        default:
            break;
    }
}

void EventPump::handleMouse(const SDL_Event& event, std::vector<InputEvent>& out) {
    using Type = InputEvent::Type;
    // A finger's touch comes as the finger's own events; SDL's mouse copy of it is dropped.
    if (event.type == SDL_MOUSEWHEEL) {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return;
        float y = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            y = -y;
        if (y == 0 || !onScreen(pointer_))
            return;
        InputEvent e = plain(Type::Wheel);
        e.point = pointer_;
        e.wheelY = y;
        out.push_back(e);
        return;
    }
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        const Point p{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        pointer_ = p;
        if (!mouseDown_) {
            out.push_back(hover(p));
            return;
        }
        if (!onScreen(p))
            return;
        mousePoint_ = p;
        out.push_back(touch(Type::TouchMoved, p, 0));
        return;
    }
    // A button: only the left one is a touch.
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return;
    const Point p{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
    pointer_ = p;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (mouseDown_ || !onScreen(p))
            return;
        mouseDown_ = true;
        mousePoint_ = p;
        out.push_back(touch(Type::TouchBegan, p, 0));
        return;
    }
    if (!mouseDown_)
        return;
    mouseDown_ = false;
    // Let go over the letterbox: nothing may stay pressed, but it is no tap either.
    if (onScreen(p)) {
        out.push_back(touch(Type::TouchEnded, p, 0));
    } else {
        out.push_back(touch(Type::TouchCancelled, mousePoint_, 0));
    }
    out.push_back(hover(p));  // still over what it let go of
}

void EventPump::handleFinger(const SDL_Event& event, std::vector<InputEvent>& out) {
    using Type = InputEvent::Type;
    // Finger ids are SDL's (any 64-bit number); +1 keeps them clear of the mouse's 0.
    const long long id = static_cast<long long>(event.tfinger.fingerId) + 1;
    const Point p{event.tfinger.x * kScreenWidth, event.tfinger.y * kScreenHeight};
    const auto found = fingers_.find(id);
    if (event.type == SDL_FINGERDOWN) {
        if (found != fingers_.end() || !onScreen(p))
            return;
        fingers_[id] = p;
        out.push_back(touch(Type::TouchBegan, p, id));
    } else if (event.type == SDL_FINGERMOTION) {
        if (found == fingers_.end() || !onScreen(p))
            return;
        found->second = p;
        out.push_back(touch(Type::TouchMoved, p, id));
    } else {
        if (found == fingers_.end())
            return;
        const Point last = found->second;
        fingers_.erase(found);
        if (onScreen(p)) {
            out.push_back(touch(Type::TouchEnded, p, id));
        } else {
            out.push_back(touch(Type::TouchCancelled, last, id));
        }
    }
}

void EventPump::handleKey(const SDL_Event& event, std::vector<InputEvent>& out) {
    if (event.type == SDL_TEXTINPUT) {
        InputEvent e = plain(InputEvent::Type::Text);
        e.text = event.text.text;
        if (!e.text.empty())
            out.push_back(std::move(e));
        return;
    }
    const SDL_Keycode sym = event.key.keysym.sym;
    if (event.type == SDL_KEYUP) {
        if (sym == SDLK_LEFT)
            leftHeld_ = false;
        if (sym == SDLK_RIGHT)
            rightHeld_ = false;
        return;
    }
    const Uint16 mod = event.key.keysym.mod;
    if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT))) {
        if (!event.key.repeat && display_ != nullptr)
            display_->toggleFullscreen();
        return;
    }
    if (sym == SDLK_LEFT)
        leftHeld_ = true;
    if (sym == SDLK_RIGHT)
        rightHeld_ = true;
    const Key key = keyFor(sym, mod);
    if (key == Key::None || (event.key.repeat && !repeats(key)))
        return;
    out.push_back(keyDown(key));
}

void EventPump::handleController(const SDL_Event& event, std::vector<InputEvent>& out) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        if (!controller_)
            openController(event.cdevice.which);
        return;
    }
    // Only the pad in use counts; another one waits until it goes.
    const SDL_JoystickID from =
        event.type == SDL_CONTROLLERDEVICEREMOVED ? event.cdevice.which : event.cbutton.which;
    if (!controller_ ||
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_.get())) != from) {
        return;
    }
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        const Key key = keyForButton(event.cbutton.button);
        if (key != Key::None)
            out.push_back(keyDown(key));
        return;
    }
    if (haptics_)
        haptics_->setController(nullptr);
    controller_.reset();
    // Another pad may still be plugged in.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (SDL_IsGameController(i))
            openController(i);
    }
}

void EventPump::handleWindow(const SDL_Event& event, std::vector<InputEvent>& out) {
    using Type = InputEvent::Type;
    if (event.type == SDL_APP_LOWMEMORY) {
        out.push_back(plain(Type::MemoryWarning));
        return;
    }
    if (event.type != SDL_WINDOWEVENT) {  // SDL_QUIT, SDL_APP_TERMINATING
        out.push_back(plain(Type::Terminate));
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            setActive(false, out);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            setActive(true, out);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            out.push_back(hover(kNowhere));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (display_ != nullptr)
                display_->windowResized();
            break;
        default:
            break;
    }
}

// Cancels go out before ResignActive, so the game has no open touches when it is told to pause.
// Clearing mouseDown_ and fingers_ also makes a late release harmless: it finds nothing to end.
void EventPump::setActive(bool active, std::vector<InputEvent>& out) {
    if (active == active_)
        return;
    active_ = active;
    if (!active) {
        // A button or finger let go while another window had the focus never reports its
        // end here: cancel what is in progress so nothing stays pressed.
        if (mouseDown_)
            out.push_back(touch(InputEvent::Type::TouchCancelled, mousePoint_, 0));
        mouseDown_ = false;
        for (const auto& [id, point] : fingers_)
            out.push_back(touch(InputEvent::Type::TouchCancelled, point, id));
        fingers_.clear();
    }
    out.push_back(plain(active ? InputEvent::Type::BecomeActive : InputEvent::Type::ResignActive));
}

// Takes a device index, not an instance id. If opening fails, controller_ is null and haptics is
// told so.
void EventPump::openController(int deviceIndex) {
    controller_.reset(SDL_GameControllerOpen(deviceIndex));
    if (haptics_)
        haptics_->setController(controller_.get());
}

void EventPump::openSensor() {
    // Set before the search so that a device without an accelerometer is searched once, not every
    // frame. A sensor plugged in later is therefore not picked up.
    sensorTried_ = true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sensor_.reset(SDL_SensorOpen(i));
            if (sensor_)
                return;
        }
    }
}

float EventPump::tiltX(double dt) {
    // The key tilt eases every step, whichever source wins, so it never jumps when the
    // override or a pad goes away.
    if (dt > 0) {
        const float target =
            kKeyTilt * (static_cast<float>(rightHeld_) - static_cast<float>(leftHeld_));
        keyTilt_ = easeKeyTilt(keyTilt_, target);
    }
    if (override_)
        return *override_;
    // A device's readings are rounded, so a recorded race holds them in a few bits each.
    if (const auto motion = deviceTiltX())
        return quantizeTilt(*motion);
    if (!sensorTried_)
        openSensor();
    if (sensor_) {
        float data[3] = {0, 0, 0};
        if (SDL_SensorGetData(sensor_.get(), data, 3) == 0) {
            // SDL reports the force that holds the device up (+y at rest, upright); the game
            // wants gravity's pull, so tilting the right side down reads positive.
            return quantizeTilt(-data[0] / kStandardGravity);
        }
    }
    if (controller_) {
        const float raw = static_cast<float>(
            SDL_GameControllerGetAxis(controller_.get(), SDL_CONTROLLER_AXIS_LEFTX));
        const float stick = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
        if (std::abs(stick) > kStickDeadZone) {
            const float beyond = (std::abs(stick) - kStickDeadZone) / (1 - kStickDeadZone);
            return quantizeTilt(std::copysign(beyond * kStickFullTilt, stick));
        }
    }
    return keyTilt_;
}

// True under an override or once the key tilt has reached its target.
bool EventPump::tiltHoldsStill() const {
    if (override_)
        return true;
    // A motion source can give a new value at each reading. Until tiltX() has looked for a sensor,
    // it isn't known whether there is one, so the answer is false then too.
    if (deviceTiltX() || sensor_ || !sensorTried_)
        return false;
    // Must stay the same expression as in tiltX(), or the exact comparison below could fail after
    // the tilt has settled.
    const float target =
        kKeyTilt * (static_cast<float>(rightHeld_) - static_cast<float>(leftHeld_));
    return keyTilt_ == target;
}

void EventPump::startTextInput() {
    SDL_StartTextInput();
}

void EventPump::stopTextInput() {
    SDL_StopTextInput();
}

}  // namespace platform
