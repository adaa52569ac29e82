#pragma once
// A touch as views and layers receive it.

#include "platform/geometry.h"

namespace views {

class UIView;

struct UITouch {
    enum class Phase { Began, Moved, Ended, Cancelled };
    long long id = 0;
    Phase phase = Phase::Began;
    platform::Point locationInWindow;  // points, origin top left, y down
    UIView* view = nullptr;            // the view that took the touch

    /// The location in the coordinates of v (v's top left is (0, 0)); the window's when null.
    platform::Point locationInView(const UIView* v) const;
};

struct UIAcceleration {
    double x = 0, y = 0, z = 0;  // in g
};

}  // namespace views
