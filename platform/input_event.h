#pragma once
// Input as the layers above see it: SDL's events turned into touches in logical points
// (origin top left, y down), keys the game knows, text, and the application's life-cycle.

#include <string>

#include "platform/geometry.h"

namespace platform {

enum class Key {
    None,
    Return,
    Backspace,
    Escape,
    Space,
    Left,
    Right,
    Up,
    Down,
    Tab,
    ShiftTab,
    PageUp,
    PageDown,
    Home,
    End,
    Delete,
    GamepadA,  // press the focused control
    GamepadB,  // the screen's OK / back
    P,         // pause a race, and go on
    Pause,
};

struct InputEvent {
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        Wheel,  // point = pointer position, wheelY = lines, positive = away from the user
        Hover,  // the mouse moved with no button down (never a finger): point = where; a point
                // off the screen (the pointer left the window) hovers nothing
        KeyDown,
        Text,  // text = UTF-8
        ResignActive,
        BecomeActive,
        MemoryWarning,
        TimeChange,
        Terminate,  // window closed, SIGINT, SIGTERM
    };

    Type type = Type::TouchBegan;
    Point point;            // touches and wheel, logical points
    long long touchId = 0;  // stable per finger / the mouse
    Key key = Key::None;
    std::string text;
    float wheelY = 0;
};

}  // namespace platform
