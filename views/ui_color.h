/*
 * Small value types that views copy and compare. Colour channels are floats meant for 0 to 1 and
 * stay unclamped until toColor4B converts them for the renderer.
 */
#pragma once
// Colours and fonts of the widget layer.

#include <string>

#include "platform/geometry.h"

namespace views {

struct UIColor {
    // The default is fully transparent, not opaque black.
    float r = 0, g = 0, b = 0, a = 0;
    static UIColor clearColor() { return {0, 0, 0, 0}; }
    static UIColor blackColor() { return {0, 0, 0, 1}; }
    static UIColor whiteColor() { return {1, 1, 1, 1}; }
    static UIColor colorWithRGBA(float r, float g, float b, float a) { return {r, g, b, a}; }
    platform::Color4B toColor4B() const;
    bool isClear() const { return a <= 0; }
    // Compares the floats exactly; UILabel's setters rely on it to skip a new rendering when
    // nothing changed.
    friend bool operator==(const UIColor&, const UIColor&) = default;
};

struct UIFont {
    std::string name = "Helvetica";
    float size = 17;
    static UIFont fontWithName(std::string name, float size) { return {std::move(name), size}; }
    /// The bold system font.
    static UIFont boldSystemFontOfSize(float size) { return {"Helvetica-Bold", size}; }
    static UIFont systemFontOfSize(float size) { return {"Helvetica", size}; }
    friend bool operator==(const UIFont&, const UIFont&) = default;
};

enum class UITextAlignment { Left, Center, Right };

}  // namespace views
