#pragma once
// A layer: the node a screen derives from. It can take touches (in view coordinates; use
// Director::convertToGL for engine coordinates) and the accelerometer while enabled.

#include <memory>
#include <string>
#include <vector>

#include "engine/field_visitor.h"
#include "engine/node.h"
#include "platform/input_event.h"
#include "views/ui_touch.h"

namespace engine {

class Layer : public Node {
public:
    Layer();
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
    Kind kind() const override { return Kind::Layer; }

    /// The size of the window, like every full-screen layer.
    void setIsTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setIsAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    virtual void touchesBegan(const std::vector<views::UITouch>& touches);
    virtual void touchesMoved(const std::vector<views::UITouch>& touches);
    virtual void touchesEnded(const std::vector<views::UITouch>& touches);
    virtual void touchesCancelled(const std::vector<views::UITouch>& touches);
    /// Once a step while the accelerometer is enabled.
    virtual void accelerometerDidAccelerate(const views::UIAcceleration& acceleration);
    /// At the start of every step of the scene while this is its layer, before the tilt and
    /// the timers: the step's seconds (0 when zeroed) and whether the director is paused.
    virtual void stepWillBegin(double /*dt*/, bool /*paused*/) {}
    /// True for a layer whose time must pass in whole steps that it sees (a race, which is
    /// recorded step by step): while it runs unpaused the frame loop never sleeps, so no time
    /// reaches its timers between steps.
    virtual bool takesEveryStep() const { return false; }

    /// A key no widget took (keyboard and gamepad play). Return true when handled.
    virtual bool keyPressed(platform::Key key);

    /// The class's own name, as the state dump's "scene" shows it.
    virtual std::string className() const { return "Layer"; }
    /// Reports every field of the class by its own name.
    virtual void describeFields(NodeFieldVisitor& visitor) const;

private:
    bool touchEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

}  // namespace engine
