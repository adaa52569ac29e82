/*
 * Turns a touch's window point into a view's coordinates by subtracting the view's origin.
 */
#include "views/ui_touch.h"

#include "views/ui_view.h"

namespace views {

platform::Point UITouch::locationInView(const UIView* v) const {
    if (!v)
        return locationInWindow;
    platform::Point o = v->originInWindow();
    return {locationInWindow.x - o.x, locationInWindow.y - o.y};
}

}  // namespace views
