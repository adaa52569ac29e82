#pragma once
// What every screen outside the race does with its native views: one root view over the
// engine's view holding everything the screen shows, custom-type image buttons, and leaving
// for the main menu with the root view gone before the menu builds its own.

#include <functional>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/input_event.h"
#include "views/field_visitor.h"
#include "views/ui_button.h"
#include "views/ui_view.h"

class vantrelAppDelegate;

namespace screen_views {

/// Reports a screen's `app` field: the delegate's class name, or null.
void describeApp(views::FieldVisitor& visitor, const vantrelAppDelegate* app);

/// The screen's root view, (0, 0, 320, 480) and transparent, already added to the engine's
/// view. Keys no control used reach the screen's layer (keyPressed) through the engine's view.
std::shared_ptr<views::UIView> attachRootView();

/// Escape on a keyboard, B on a gamepad: the keys that press a screen's OK.
bool isOkKey(platform::Key key);

/// A custom-type button with the frame, a clear background, the named picture as its
/// normal-state background image (none for an empty name) and the action on touch up inside.
std::shared_ptr<views::UIButton> customButton(platform::Rect frame, const std::string& image,
                                              std::function<void(views::UIControl*)> action);

/// Removes the root view from the engine's view and lets go of it (a screen destroyed while
/// its views still show calls this, so no button is left calling into a dead screen).
void dropRootView(std::shared_ptr<views::UIView>& rootView);

/// Removes the root view from the engine's view, lets go of it and everything below it, and
/// asks the director for a fresh main menu. Does nothing once the root view is gone, so a
/// second way out in the same frame is harmless.
void leaveForMenu(std::shared_ptr<views::UIView>& rootView);

}  // namespace screen_views
