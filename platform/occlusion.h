#pragma once
// Which draws of a batch a later opaque picture hides entirely. A race frame that lays a fresh
// road over the old one would otherwise fill every pixel of the road twice; the renderer
// leaves the hidden draws out, and the frame shows exactly what it showed with them.

#include <vector>

namespace platform {

/// Pixels [x0, x1) x [y0, y1) of the output.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(const PixelRect& r) const {
        return x0 <= r.x0 && y0 <= r.y0 && r.x1 <= x1 && r.y1 <= y1;
    }
    PixelRect intersection(const PixelRect& r) const {
        return {x0 > r.x0 ? x0 : r.x0, y0 > r.y0 ? y0 : r.y0, x1 < r.x1 ? x1 : r.x1,
                y1 < r.y1 ? y1 : r.y1};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// One draw of a batch: every pixel it may touch, and whether it sets every one of them to a
/// value of its own whatever lay beneath (an opaque picture blended normally, at full opacity,
/// whose corners fall on whole pixels).
struct DrawExtent {
    PixelRect reach;
    bool hides = false;
};

/// For each draw, in order, whether a later draw that hides what lies beneath covers all it may
/// touch. Only the largest few hiding draws met are compared, so a batch of thousands of
/// sprites costs a few comparisons each.
std::vector<bool> hiddenDraws(const std::vector<DrawExtent>& draws);

}  // namespace platform
