#pragma once
// Filled shapes on a software target, pixel for pixel what SDL's software renderer makes of
// them, for a fraction of its cost. SDL blends a filled rectangle in a general routine a pixel
// at a time, and a filled polygon one triangle at a time, each through a cleared scratch
// surface as large as the triangle's box that is then blended over the target whole: a
// dialogue's dimmed screen and its rounded panel cost several race frames that way.
//
// A shape drawn again at the same place under the same clip is drawn here from what SDL did
// with it: the pixels it covered (and how often), found once by letting SDL draw it over a
// cleared target, and what SDL's blending makes of every value of every channel for the
// colour, found once by letting SDL blend over a row of all 256 values. Nothing of SDL's
// arithmetic is assumed; a shape or target this cannot reproduce is left to SDL.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace platform {

/// Which of SDL's blending paths a shape takes: a filled rectangle's, or filled triangles'.
enum class ShapeKind { Rectangle, Triangles };

class SoftwareShapes {
public:
    /// Calls `issue(colour)`, the SDL calls that fill the shape blended in that colour, or
    /// does what they would do to the target's pixels itself. A shape is left to SDL the
    /// first time it is seen (one drawn once costs nothing extra); from its second time on it
    /// is drawn here. `rect` and `radius` tell shapes apart (with the renderer's scale,
    /// viewport and clip, which place them).
    void fill(SDL_Renderer* renderer, SDL_Surface& target, ShapeKind kind, const Rect& rect,
              float radius, Color4B colour, const std::function<void(Color4B)>& issue);

    /// For tests: how many fills were drawn here rather than by SDL.
    std::size_t filledByHand() const { return filledByHand_; }

private:
    struct Key {
        ShapeKind kind = ShapeKind::Rectangle;
        Rect rect;
        float radius = 0;
        float scaleX = 1, scaleY = 1;
        std::array<int, 4> viewport{};
        std::array<int, 4> clip{};  // all zero: no clip
        int width = 0, height = 0;
        std::uint32_t format = 0;
        bool operator==(const Key&) const = default;
    };
    /// A run of pixels of one row that the shape covers `count` times.
    struct Span {
        int y, x0, x1, count;
    };
    struct Shape {
        Key key;
        bool usable = false;  // false: SDL did something here that spans cannot say
        std::vector<Span> spans;
    };
    /// What SDL's blending of one colour makes of each value of each channel, by the
    /// channel's place in the pixel (its shift).
    struct Blend {
        ShapeKind kind = ShapeKind::Rectangle;
        Color4B colour;
        std::uint32_t format = 0;
        bool usable = false;
        /// Every channel v becomes keep * v / 255 (rounded down) plus the channel's value
        /// for v = 0: SDL's blended rectangle, which whole registers of pixels can do.
        bool scales = false;
        std::uint32_t keep = 0;
        std::array<int, 4> shifts{};
        std::array<std::array<std::uint8_t, 256>, 4> table{};
    };

    const Shape& shapeFor(SDL_Renderer* renderer, SDL_Surface& target, const Key& key,
                          const std::function<void(Color4B)>& issue);
    const Blend& blendFor(ShapeKind kind, Color4B colour, std::uint32_t format);

    std::vector<Key> seen_;  // shapes drawn once, by SDL
    std::vector<Shape> shapes_;
    std::vector<Blend> blends_;
    std::size_t filledByHand_ = 0;
};

}  // namespace platform
