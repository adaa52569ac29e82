/*
 * Pushes made-up SDL events into SDL's real queue, lets the event pump poll them, and compares the
 * input events that come out. The pump remembers things between polls, such as touches that are
 * down, the pointer's place, held arrow keys and whether the game is active, so the order of
 * pushes and polls is part of each test. Tilt is read separately through tiltX(), which moves on
 * by the time it is given. Gamepads are played by an SDL virtual joystick, whose rumble callback
 * shows what the haptics asked for.
 */
#include "platform/event_pump.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/display.h"
#include "platform/haptics.h"

namespace {

using platform::InputEvent;
using platform::Key;
using Type = InputEvent::Type;

// Each test gets its own headless display, haptics and pump, so no held key or touch carries over
// from the test before. Mouse positions come out unscaled here, which lets the tests write logical
// points directly.
class EventPumpTest : public ::testing::Test {
protected:
    // The last poll empties the queue, so that a test counting events sees just those it pushed.
    void SetUp() override {
        platform::DisplayOptions options;
        options.headless = true;
        std::string error;
        display_ = platform::Display::open(options, &error);
        ASSERT_TRUE(display_) << error;
        pump_ = std::make_unique<platform::EventPump>(display_.get(), &haptics_);
        pump_->poll();  // whatever SDL queued at start
    }
    // The pump goes first because it was given a plain pointer to the display.
    void TearDown() override {
        pump_.reset();
        display_.reset();
    }

    // SDL copies the event into its queue, so a local one will do, and a sender may change it and
    // push it again. A result of 1 means queued; 0 would mean that an event filter dropped it.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which one is filled. A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a
    // finger.
    static void mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }

    // SDL gives finger positions as fractions of the window, from 0 to 1, not in points.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }

    // A pushed event does not change SDL's own keyboard state, so a key counts as held only if the
    // pump keeps track of these downs and ups.
    static void key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
    }

    static void window(Uint8 what) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }

    static void plain(Uint32 type) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        push(e);
    }

    /// What poll() gives, without the mouse's hovering.
    std::vector<InputEvent> pollWithoutHover() {
        // This empties the queue like a plain poll(), so the hover events left out here are gone
        // for good.
        auto events = pump_->poll();
        std::erase_if(events, [](const InputEvent& e) { return e.type == Type::Hover; });
        return events;
    }

    // Polls as well, so a second call reports only what was pushed in between. Hover events are
    // included.
    std::vector<Type> types() {
        std::vector<Type> out;
        for (const auto& e : pump_->poll()) out.push_back(e.type);
        return out;
    }

    std::unique_ptr<platform::Display> display_;
    platform::Haptics haptics_;
    std::unique_ptr<platform::EventPump> pump_;
};

TEST_F(EventPumpTest, LeftButtonIsATouchInLogicalPoints) {
    mouse(SDL_MOUSEMOTION, 5, 5);  // hovering is no touch
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouse(SDL_MOUSEMOTION, 30, 40);
    mouse(SDL_MOUSEBUTTONUP, 31, 41);
    mouse(SDL_MOUSEMOTION, 50, 50);
    // Of the five events three remain: the motions before the press and after the release are no
    // touches.
    const auto events = pollWithoutHover();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, Type::TouchBegan);
    EXPECT_EQ(events[0].point, (platform::Point{10, 20}));
    EXPECT_EQ(events[0].touchId, 0);
    EXPECT_EQ(events[1].type, Type::TouchMoved);
    EXPECT_EQ(events[1].point, (platform::Point{30, 40}));
    EXPECT_EQ(events[2].type, Type::TouchEnded);
    EXPECT_EQ(events[2].point, (platform::Point{31, 41}));
}

// Hovering lights buttons up on a desktop: the mouse moving with no button down, and where it
// rests after a release; off the screen (over the letterbox, out of the window) it hovers
// nothing. A finger never hovers.
TEST_F(EventPumpTest, TheMouseWithNoButtonDownHovers) {
    mouse(SDL_MOUSEMOTION, 5, 6);
    mouse(SDL_MOUSEMOTION, 7, 8, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouse(SDL_MOUSEMOTION, 30, 40);
    mouse(SDL_MOUSEBUTTONUP, 31, 41);
    // Left of the screen: reported once as the point (-1, -1), so that a button lit before can go
    // dark.
    mouse(SDL_MOUSEMOTION, -80, 100);
    mouse(SDL_MOUSEMOTION, 50, 60);
    window(SDL_WINDOWEVENT_LEAVE);
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 3, 0.6f, 0.5f);
    finger(SDL_FINGERUP, 3, 0.6f, 0.5f);
    std::vector<platform::Point> hovers;
    std::vector<Type> kinds;
    for (const auto& e : pump_->poll()) {
        kinds.push_back(e.type);
        if (e.type == Type::Hover)
            hovers.push_back(e.point);
    }
    // The four hovers in a row are the resting place after the release, the move off the screen,
    // the move back and the window being left. The echo at (7, 8) adds nothing.
    EXPECT_EQ(kinds,
              (std::vector<Type>{Type::Hover, Type::TouchBegan, Type::TouchMoved, Type::TouchEnded,
                                 Type::Hover, Type::Hover, Type::Hover, Type::Hover,
                                 Type::TouchBegan, Type::TouchMoved, Type::TouchEnded}));
    const platform::Point nowhere{-1, -1};
    EXPECT_EQ(hovers, (std::vector<platform::Point>{{5, 6}, {31, 41}, nowhere, {50, 60}, nowhere}));
}

TEST_F(EventPumpTest, TouchMouseEchoesOtherButtonsAndTheLetterboxAreDropped) {
    // SDL may send a finger a second time as a mouse; taking both would turn one finger into two
    // touches.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEMOTION, 11, 20, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONUP, 12, 20, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONUP, 10, 20, 0, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONDOWN, -80, 100);  // over the left bar
    // The press outside began no touch, so this release has none to end, although it is on the
    // screen itself.
    mouse(SDL_MOUSEBUTTONUP, 100, 100);
    // Points on the screen run from 0 to 319 across and 0 to 479 down; 320 and 480 are the first
    // ones outside.
    mouse(SDL_MOUSEBUTTONDOWN, 320, 480);  // right and bottom edges are off screen
    mouse(SDL_MOUSEBUTTONUP, 100, 100);
    // A plain poll, so it also shows that a release without a touch gives no hover.
    EXPECT_TRUE(pump_->poll().empty());

    // Dragged off the screen and let go there: cancelled where it last was, not a tap.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    mouse(SDL_MOUSEMOTION, 200, 100);
    // x = 400 is past the width of 320, so this gives no move, and (200, 100) stays the last known
    // place.
    mouse(SDL_MOUSEMOTION, 400, 100);
    mouse(SDL_MOUSEBUTTONUP, 400, 100);
    const auto events = pollWithoutHover();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, Type::TouchMoved);
    EXPECT_EQ(events[2].type, Type::TouchCancelled);
    EXPECT_EQ(events[2].point, (platform::Point{200, 100}));
}

TEST_F(EventPumpTest, FingersAreTouchesOfTheirOwn) {
    // Fractions are scaled by 320 x 480: (0.5, 0.25) becomes (160, 120). The touch id is the
    // finger id plus one, so finger 7 is touch 8 and finger 0 is touch 1, which leaves 0 to the
    // mouse.
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    // 1.0 x 320 is 320, just off the screen, so the touch is cancelled where it began: (0.1, 0.1)
    // is (32, 48).
    finger(SDL_FINGERUP, 0, 1.0f, 0.1f);      // let go on the edge: cancelled
    finger(SDL_FINGERMOTION, 7, 0.3f, 0.3f);  // no longer down
    const auto events = pump_->poll();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, Type::TouchBegan);
    EXPECT_EQ(events[0].point, (platform::Point{160, 120}));
    EXPECT_EQ(events[0].touchId, 8);
    EXPECT_EQ(events[1].touchId, 1);  // never the mouse's 0
    EXPECT_EQ(events[2].type, Type::TouchMoved);
    EXPECT_EQ(events[2].point, (platform::Point{80, 240}));
    EXPECT_EQ(events[3].type, Type::TouchEnded);
    EXPECT_EQ(events[4].type, Type::TouchCancelled);
    EXPECT_EQ(events[4].point, (platform::Point{32, 48}));
}

TEST_F(EventPumpTest, WheelReportsThePointerPosition) {
    // The wheel events below carry no position of their own; the point reported is the one from
    // this motion.
    mouse(SDL_MOUSEMOTION, 100, 200);
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    // Both the whole and the precise amount are set, so they agree whichever is read.
    e.wheel.y = 2;
    e.wheel.preciseY = 2;
    push(e);
    // A flipped wheel reports its amount with the opposite sign, so the same 2 must come out as
    // -2.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    push(e);
    const auto events = pollWithoutHover();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::Wheel);
    EXPECT_EQ(events[0].point, (platform::Point{100, 200}));
    EXPECT_EQ(events[0].wheelY, 2);
    EXPECT_EQ(events[1].wheelY, -2);
}

TEST_F(EventPumpTest, KeysTheGameKnows) {
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        Key expected;
    } cases[] = {
        {SDLK_RETURN, 0, Key::Return},
        {SDLK_KP_ENTER, 0, Key::Return},
        {SDLK_BACKSPACE, 0, Key::Backspace},
        {SDLK_ESCAPE, 0, Key::Escape},
        {SDLK_SPACE, 0, Key::Space},
        {SDLK_LEFT, 0, Key::Left},
        {SDLK_RIGHT, 0, Key::Right},
        {SDLK_UP, 0, Key::Up},
        {SDLK_DOWN, 0, Key::Down},
        {SDLK_TAB, 0, Key::Tab},
        {SDLK_TAB, KMOD_LSHIFT, Key::ShiftTab},
        {SDLK_PAGEUP, 0, Key::PageUp},
        {SDLK_PAGEDOWN, 0, Key::PageDown},
        {SDLK_HOME, 0, Key::Home},
        {SDLK_END, 0, Key::End},
        {SDLK_DELETE, 0, Key::Delete},
    };
    // One poll for each row, so a key that gave two events, or none, is caught at its own row.
    for (const auto& c : cases) {
        key(SDL_KEYDOWN, c.sym, c.mod);
        const auto events = pump_->poll();
        ASSERT_EQ(events.size(), 1u) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(events[0].type, Type::KeyDown);
        EXPECT_EQ(events[0].key, c.expected) << SDL_GetKeyName(c.sym);
    }

    key(SDL_KEYDOWN, SDLK_a);                  // not a key the game knows
    key(SDL_KEYDOWN, SDLK_F11);                // full screen, handled here
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);  // likewise
    key(SDL_KEYDOWN, SDLK_RETURN, 0, true);    // a held Return does not press again
    key(SDL_KEYUP, SDLK_RETURN);
    EXPECT_TRUE(pump_->poll().empty());

    key(SDL_KEYDOWN, SDLK_LEFT, 0, true);  // held arrows and Backspace repeat
    key(SDL_KEYDOWN, SDLK_BACKSPACE, 0, true);
    EXPECT_EQ(types(), (std::vector<Type>{Type::KeyDown, Type::KeyDown}));
}

// The tilt closes in on its target exponentially, with a time constant of 0.15 s. Each call to
// tiltX() moves it on by the seconds passed in and returns the new value, so the number of calls
// matters, not just the last one.
TEST_F(EventPumpTest, ArrowKeysEaseTheTiltTowardThirtyFiveHundredthsOfAGAndBack) {
    constexpr double kFrame = 1.0 / 60;
    EXPECT_EQ(pump_->tiltX(kFrame), 0);

    key(SDL_KEYDOWN, SDLK_RIGHT);
    // Key events reach the tilt only through poll(); without it the pump would not know that Right
    // is down.
    pump_->poll();
    float previous = 0;
    for (int i = 0; i < 9; ++i) {  // 0.15 s: one time constant
        const float x = pump_->tiltX(kFrame);
        EXPECT_GT(x, previous);
        previous = x;
    }
    // Nine frames of 1/60 s make 0.15 s, so the tilt has covered 1 - 1/e, about 63 percent, of
    // 0.35: some 0.22.
    EXPECT_NEAR(previous, 0.35 * (1 - std::exp(-1.0)), 0.01);
    // One more second brings the total to 1.15 s, over seven time constants, which leaves less
    // than 0.001 to go.
    for (int i = 0; i < 60; ++i) previous = pump_->tiltX(kFrame);
    EXPECT_NEAR(previous, 0.35, 0.002);
    EXPECT_FLOAT_EQ(pump_->tiltX(0), previous);  // no time, no change

    pump_->setTiltOverride(-0.8f);  // a script's tilt wins
    EXPECT_FLOAT_EQ(pump_->tiltX(kFrame), -0.8f);
    pump_->setTiltOverride(std::nullopt);

    key(SDL_KEYUP, SDLK_RIGHT);
    pump_->poll();
    for (int i = 0; i < 120; ++i) previous = pump_->tiltX(kFrame);
    EXPECT_NEAR(previous, 0, 1e-3);

    key(SDL_KEYDOWN, SDLK_LEFT);
    pump_->poll();
    for (int i = 0; i < 120; ++i) previous = pump_->tiltX(kFrame);
    EXPECT_NEAR(previous, -0.35, 0.002);
    // Left was never released, so the two directions cancel out and the target is 0.
    key(SDL_KEYDOWN, SDLK_RIGHT);  // both held: level
    pump_->poll();
    for (int i = 0; i < 120; ++i) previous = pump_->tiltX(kFrame);
    EXPECT_NEAR(previous, 0, 1e-3);
}

// Losing the focus and being minimized are two SDL events but one change for the game, and the
// same goes for coming back. Both touches are cancelled before ResignActive, so the game never
// goes inactive with a touch still open. The size change yields no event.
TEST_F(EventPumpTest, LifeCycleEventsAreReportedOncePerChange) {
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // held while the focus goes: cancelled first
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_SIZE_CHANGED);
    plain(SDL_APP_LOWMEMORY);
    plain(SDL_QUIT);
    EXPECT_EQ(types(),
              (std::vector<Type>{Type::TouchBegan, Type::TouchBegan, Type::TouchCancelled,
                                 Type::TouchCancelled, Type::ResignActive, Type::BecomeActive,
                                 Type::MemoryWarning, Type::Terminate}));
    mouse(SDL_MOUSEBUTTONUP, 10, 10);  // the late release ends nothing
    finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    EXPECT_TRUE(pump_->poll().empty());

    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // One character outside ASCII and one inside: the text must come through byte for byte.
    std::strcpy(e.text.text, "é1");
    push(e);
    const auto events = pump_->poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, Type::Text);
    EXPECT_EQ(events[0].text, "é1");
}

// SIGINT and SIGTERM must end the game through its terminate event (which saves), headless
// too. Run in a child: if the signal were not caught it would kill the test runner.
TEST_F(EventPumpTest, InterruptAndTerminateSignalsBecomeTerminate) {
    // raise() returns only after a handler has run, so the poll that follows can already report
    // Terminate. The child turns that into exit code 0; an uncaught signal would end it without an
    // exit code and fail the check.
    for (int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                raise(signal);
                bool terminated = false;
                for (const auto& e : pump_->poll()) terminated |= e.type == Type::Terminate;
                std::exit(terminated ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << strsignal(signal);
    }
}

// SDL's virtual joysticks are real game controllers to everything above them, so the pad
// paths (plugging in, buttons, the stick as tilt, rumble, unplugging) run for real.
class VirtualPad {
public:
    // Describes a pad with one axis and the buttons in kButtons, attaches it and opens it, so that
    // its state can be set. If either step fails, joystick_ stays null and ok() is false.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        std::memset(&desc, 0, sizeof desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 1;
        desc.axis_mask = 1u << SDL_CONTROLLER_AXIS_LEFTX;
        for (int b : kButtons) desc.button_mask |= 1u << b;
        desc.nbuttons = static_cast<Uint16>(std::size(kButtons));
        desc.name = "virtual pad";
        // SDL hands this pointer back to the rumble callback, so the object must stay where it is
        // while the pad is attached.
        desc.userdata = this;
        // SDL wants a plain C function pointer, which a lambda can become only without captures;
        // hence the object arrives as self. Returning 0 reports success.
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->rumbles.push_back({low, high});
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0)
            joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() {
        if (joystick_)
            SDL_JoystickClose(joystick_);
        if (index_ >= 0)
            unplug();
    }
    bool ok() const { return joystick_ != nullptr; }
    /// Presses or releases a controller button (virtual buttons count the mask's bits).
    void button(SDL_GameControllerButton b, bool down) {
        // The joystick wants the button's place among those in the mask, not its SDL number: START
        // is at place 2 here. Only buttons listed in kButtons may be passed.
        const auto* at = std::find(std::begin(kButtons), std::end(kButtons), b);
        SDL_JoystickSetVirtualButton(joystick_, static_cast<int>(at - std::begin(kButtons)),
                                     down ? 1 : 0);
    }
    void stickX(Sint16 x) { SDL_JoystickSetVirtualAxis(joystick_, 0, x); }
    // SDL's device indexes shift as devices come and go, so the pad is found by being virtual, not
    // by index_. Afterwards ok() is false, and the pump learns of the removal at its next poll().
    void unplug() {
        if (joystick_)
            SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickIsVirtual(i))
                SDL_JoystickDetachVirtual(i);
        }
        index_ = -1;
    }

    std::vector<std::pair<Uint16, Uint16>> rumbles;

private:
    // Keep these in rising order of their SDL numbers: button() uses the place in this list, while
    // SDL counts the mask's bits from the lowest up. In another order a press would reach the
    // wrong button.
    static constexpr SDL_GameControllerButton kButtons[] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_DPAD_UP,
        SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(EventPumpTest, GamepadButtonsStickAndRumble) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pump_->poll();  // the pad is plugged in

    const struct {
        SDL_GameControllerButton button;
        Key expected;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::GamepadA},      {SDL_CONTROLLER_BUTTON_B, Key::GamepadB},
        {SDL_CONTROLLER_BUTTON_START, Key::Return},    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right}};
    for (const auto& c : cases) {
        pad.button(c.button, true);
        auto events = pump_->poll();
        // Released only after a poll, because a virtual button holds just its current state:
        // pressed and released between two polls, it would not be seen at all.
        pad.button(c.button, false);
        const auto released = pump_->poll();  // a release is no key press
        events.insert(events.end(), released.begin(), released.end());
        ASSERT_EQ(events.size(), 1u) << SDL_GameControllerGetStringForButton(c.button);
        EXPECT_EQ(events[0].type, Type::KeyDown);
        EXPECT_EQ(events[0].key, c.expected);
    }

    constexpr double kFrame = 1.0 / 60;
    pad.stickX(32767);
    pump_->poll();
    // The full value is there after a single frame: the stick sets the tilt directly, while an
    // arrow key would have reached only about 0.04.
    EXPECT_NEAR(pump_->tiltX(kFrame), 0.5, 1e-3);  // full stick: half a g
    pad.stickX(-16384);
    pump_->poll();
    EXPECT_LT(pump_->tiltX(kFrame), -0.1);
    pad.stickX(1500);  // resting in the dead zone: the keys still steer
    key(SDL_KEYDOWN, SDLK_RIGHT);
    pump_->poll();
    // Above zero after one frame means that the keys ease from level, not from the stick's tilt to
    // the left: starting at -0.1, one frame toward 0.35 would get no further than about -0.05.
    EXPECT_GT(pump_->tiltX(kFrame), 0);

    EXPECT_TRUE(haptics_.vibrate());
    // One request makes one call to the pad, with both the low and the high motor running.
    ASSERT_EQ(pad.rumbles.size(), 1u);
    EXPECT_GT(pad.rumbles[0].first, 0);
    EXPECT_GT(pad.rumbles[0].second, 0);

    pad.unplug();
    // Lets the pump notice that the pad has gone; the request after it finds no motor but is still
    // counted, hence 2.
    pump_->poll();
    EXPECT_FALSE(haptics_.vibrate());
    EXPECT_EQ(haptics_.count(), 2);
}

// With no pump to tell it about pads, this object has nothing to rumble: each request returns
// false and still raises the count.
TEST(Haptics, CountsEveryRequestEvenWithoutAMotor) {
    platform::Haptics haptics;
    EXPECT_FALSE(haptics.vibrate());
    EXPECT_FALSE(haptics.vibrate());
    EXPECT_EQ(haptics.count(), 2);
}

}  // namespace
