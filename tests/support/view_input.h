#pragma once
// Input handed to a running application as its event pump would hand it over: touches (one
// finger unless told), a tap (began then ended at one point), keys, typed text, the mouse
// hovering and its wheel, each dispatched at once, in window points.
//
//   vantrel::test::input::tap(application, 100, 100);
//   vantrel::test::input::key(application, platform::Key::Return);

#include <string>
#include <utility>

#include "platform/input_event.h"
#include "views/ui_application.h"

namespace vantrel::test::input {

inline void touch(views::UIApplication& app, platform::InputEvent::Type type, float x, float y,
                  long long id = 1) {
    platform::InputEvent e;
    e.type = type;
    e.point = {x, y};
    e.touchId = id;
    app.dispatch(e);
}

inline void tap(views::UIApplication& app, float x, float y, long long id = 1) {
    touch(app, platform::InputEvent::Type::TouchBegan, x, y, id);
    touch(app, platform::InputEvent::Type::TouchEnded, x, y, id);
}

inline void key(views::UIApplication& app, platform::Key k) {
    platform::InputEvent e;
    e.type = platform::InputEvent::Type::KeyDown;
    e.key = k;
    app.dispatch(e);
}

/// Typed text (UTF-8), as the keyboard's text input delivers it.
inline void type(views::UIApplication& app, std::string text) {
    platform::InputEvent e;
    e.type = platform::InputEvent::Type::Text;
    e.text = std::move(text);
    app.dispatch(e);
}

/// The mouse moved to (x, y) with no button down; off the screen it hovers nothing.
inline void hover(views::UIApplication& app, float x, float y) {
    platform::InputEvent e;
    e.type = platform::InputEvent::Type::Hover;
    e.point = {x, y};
    app.dispatch(e);
}

/// The wheel turned by lines (positive: away from the user) with the pointer at (x, y).
inline void wheel(views::UIApplication& app, float x, float y, float lines) {
    platform::InputEvent e;
    e.type = platform::InputEvent::Type::Wheel;
    e.point = {x, y};
    e.wheelY = lines;
    app.dispatch(e);
}

}  // namespace vantrel::test::input
