#pragma once
// A screen made of native views: one root view over the engine's view holds everything it
// shows, from init until it is left. Leaving takes the root view off before the next screen
// builds its own, and a screen destroyed with its views still showing (the application
// ending) takes them off too, so no button is left calling into a dead screen. Escape on a
// keyboard and B on a gamepad press the screen's OK, where it has one.

#include <functional>
#include <memory>
#include <string>

#include "engine/layer.h"
#include "engine/scene.h"
#include "platform/geometry.h"
#include "platform/input_event.h"
#include "views/ui_button.h"
#include "views/ui_view.h"

class vantrelAppDelegate;

class view_screen : public engine::Layer {
public:
    ~view_screen() override;

    /// Escape on a keyboard, B on a gamepad: the keys that press a screen's OK.
    static bool isOkKey(platform::Key key);
    /// A custom-type button with the frame, a clear background, the named picture as its
    /// normal-state background image (none for an empty name) and the action on touch up
    /// inside.
    static std::shared_ptr<views::UIButton> customButton(
        platform::Rect frame, const std::string& image,
        std::function<void(views::UIControl*)> action);

    /// An OK key presses OK on a screen that has one; other keys go to the layer.
    bool keyPressed(platform::Key key) override;
    /// `app`, `myview`, then the screen's own fields. A screen whose fields come in another
    /// order (the race) writes them all itself, `app` through describeApp.
    void describeFields(engine::NodeFieldVisitor& visitor) const override;

protected:
    /// Takes the application's delegate and puts the root view, (0, 0, 320, 480) and
    /// transparent, on the engine's view. Keys no control used reach the screen's layer
    /// (keyPressed) through the engine's view.
    void attachViews();
    /// Takes the root view off the engine's view, lets go of it and everything below it, and
    /// asks the director for the next screen, built after the root view is gone. Does nothing
    /// once the root view is gone, so a second way out in the same frame is harmless.
    void leaveFor(const std::function<std::shared_ptr<engine::Scene>()>& nextScene);
    void leaveForMenu();
    /// What the OK key does: false for a screen without OK.
    virtual bool pressOk() { return false; }
    /// The `app` field: the delegate's class name, or null.
    void describeApp(engine::NodeFieldVisitor& visitor) const;
    /// The fields after `app` and `myview`, in the dump's order.
    virtual void describeScreenFields(engine::NodeFieldVisitor&) const {}

    vantrelAppDelegate* app = nullptr;      // not owned
    std::shared_ptr<views::UIView> myview;  // the root view, until the screen is left
};
