#pragma once
// What the application's frame loop calls each frame (the director is one).

namespace views {

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    /// At the very start of a frame, before input.
    virtual void frameWillBegin() {}
    /// After input: the frame's update, dt in seconds (0 when the step was zeroed).
    virtual void frameUpdate(double dt) = 0;
};

}  // namespace views
