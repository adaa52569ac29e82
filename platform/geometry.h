#pragma once
// Points, sizes, rectangles and colours shared by every layer.
// Units are points of the 320 x 480 logical screen. Whether y grows up (engine) or down
// (views) is the caller's convention; these types do not care.

#include <cstdint>

namespace platform {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect makeRect(float x, float y, float w, float h) {
    return Rect{{x, y}, {w, h}};
}

/// The logical screen, in points: portrait, 320 x 480. Every layer draws on it and takes its
/// touches on it; a window shows it scaled (x2 by default) and letterboxed.
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 480;
inline constexpr Rect kScreenBounds{{0, 0}, {kScreenWidth, kScreenHeight}};

/// True when the two rectangles share an area of positive size. Rectangles that only touch
/// along an edge do not intersect.
inline bool rectIntersectsRect(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

/// True when p lies inside r; the left and top edges count as inside, the right and bottom not.
inline bool rectContainsPoint(const Rect& r, Point p) {
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    friend bool operator==(const Color3B&, const Color3B&) = default;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color4B&, const Color4B&) = default;
};

}  // namespace platform
