#pragma once
// The headless display at a pixel scale: the software renderer drawing into an offscreen
// surface of 320 x 480 points, scale pixels a point.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display.h"

namespace platform_test {

inline std::unique_ptr<platform::Display> headlessDisplay(int scale) {
    platform::DisplayOptions o;
    o.headless = true;
    o.headlessScale = scale;
    std::string error;
    auto display = platform::Display::open(o, &error);
    EXPECT_TRUE(display) << error;
    return display;
}

}  // namespace platform_test
