/*
 * Turns float colours into 8-bit ones, clamped first and then rounded: 0.5 becomes 128, 1.2
 * becomes 255.
 */
#include "views/ui_color.h"

#include <algorithm>
#include <cmath>

namespace views {

namespace {

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

platform::Color4B UIColor::toColor4B() const {
    return {channel(r), channel(g), channel(b), channel(a)};
}

}  // namespace views
