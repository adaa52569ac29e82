#pragma once
// Soft round additive lights, the stuff of explosions: each adds its colour times its
// strength times a smooth falloff, full at the centre and nothing at the rim.
//
// SDL's software renderer blends an additive copy at about 10 ns a pixel, and a fireball of
// a few dozen particles the size of the screen covers a million pixels a frame. Here the
// lights of one burst are summed on a coarse grid (as coarse as the smallest of the big
// lights allows) and the sum is added to the target once, smoothly interpolated: the same
// glow for a small, fixed cost per pixel of the burst.

#include <vector>

#include "platform/geometry.h"

struct SDL_Rect;
struct SDL_Surface;

namespace platform {

struct Glow {
    Point centre;    // pixels of the target
    float diameter;  // pixels
    Color4B colour;  // alpha is the strength
};

/// The falloff at r (0 centre, 1 rim): 1 - 3r^2 + 2r^3, smooth at both ends.
float glowFalloff(float r);

/// Adds the glows to a surface of four bytes a pixel (any 8888 format; other formats are left
/// alone) inside clip (pixels). The surface must not be drawn by
/// anything else meanwhile (flush the renderer first).
void composeGlows(SDL_Surface& target, const std::vector<Glow>& glows, const SDL_Rect& clip);

}  // namespace platform
