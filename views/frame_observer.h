#pragma once
// What the application's frame loop calls each frame (the director is one).

#include "platform/renderer.h"

namespace views {

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    /// At the very start of a frame, before input.
    virtual void frameWillBegin() {}
    /// After input: the frame's update, dt in seconds (0 when the step was zeroed).
    virtual void frameUpdate(double dt) = 0;
    /// After the window drew the frame: what goes over everything.
    virtual void frameDidDraw(platform::Renderer&) {}

    /// How soon the observer next needs a frame, in seconds from now: 0 while something moves,
    /// the time to its next timer when only a timer will change it, infinity when only input
    /// can. A loop on the real clock sleeps until the soonest of these or the next input. The
    /// default keeps frames coming.
    virtual double secondsUntilNextFrame() const { return 0; }
    /// Before the first frame after such a sleep: the seconds it lasted beyond that frame's
    /// own step. Nothing moved in them, but timers count them.
    virtual void frameLoopSlept(double /*seconds*/) {}
};

}  // namespace views
