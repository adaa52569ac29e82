// On a window of twice the screen's size the game draws at the window's real pixels: pictures
// from their @2x files, text rasterised at twice its size. The measure is edge energy, the mean
// over the frame of the squared luminance steps to the right and downward neighbours: a 640 x 960
// frame drawn at x2 must hold clearly more of it than the 320 x 480 frame stretched to 640 x 960
// (bilinear, as the window stretched it before), for the main menu and for a race under way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "HelloWorldScene.h"
#include "engine/director.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/launch_options.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"
#include "views/ui_window.h"

namespace {

/// Luminance, 0 to 255, of every pixel.
std::vector<float> luminance(const platform::FramePixels& f) {
    std::vector<float> out(std::size_t(f.width) * std::size_t(f.height));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = &f.rgba[i * 4];
        out[i] = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
    return out;
}

/// Twice the size, bilinear, pixel centres aligned (what a linear-filtered x2 stretch does).
std::vector<float> stretchTwice(const std::vector<float>& l, int w, int h) {
    std::vector<float> out(std::size_t(w) * 2 * std::size_t(h) * 2);
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return l[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    };
    for (int y = 0; y < h * 2; ++y) {
        const float sy = (float(y) + 0.5f) / 2 - 0.5f;
        const int y0 = int(std::floor(sy));
        const float fy = sy - float(y0);
        for (int x = 0; x < w * 2; ++x) {
            const float sx = (float(x) + 0.5f) / 2 - 0.5f;
            const int x0 = int(std::floor(sx));
            const float fx = sx - float(x0);
            const float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
            const float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
            out[std::size_t(y) * std::size_t(w) * 2 + std::size_t(x)] =
                top * (1 - fy) + bottom * fy;
        }
    }
    return out;
}

double edgeEnergy(const std::vector<float>& l, int w, int h) {
    double sum = 0;
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const float c = l[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            const float dx = l[std::size_t(y) * std::size_t(w) + std::size_t(x) + 1] - c;
            const float dy = l[std::size_t(y + 1) * std::size_t(w) + std::size_t(x)] - c;
            sum += double(dx) * dx + double(dy) * dy;
        }
    return sum / (double(w - 1) * double(h - 1));
}

struct GameFrames {
    platform::FramePixels menu;
    platform::FramePixels race;
};

/// Launches the game headless with the offscreen surface at `scale` pixels a point and draws
/// the main menu, then a race 6 seconds in (the same seed: the same race at either scale).
GameFrames drawTheGame(int scale) {
    const auto temp = std::filesystem::temp_directory_path() /
                      ("vantrel-sharpness-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(temp / "Documents");
    GameFrames frames;
    {
        platform::DisplayOptions display;
        display.headless = true;
        display.vsync = false;
        display.headlessScale = scale;
        std::string error;
        auto opened = platform::Display::open(display, &error);
        EXPECT_TRUE(opened) << error;
        if (!opened)
            return frames;
        platform::LaunchOptions options;
        options.headless = options.fixedStep = true;
        options.seed = 3;
        views::UIApplication app(options, std::move(opened),
                                 std::make_unique<platform::VirtualClock>(), VANTREL_TEST_RESOURCES,
                                 temp / "Documents");
        app.setDelegate(std::make_unique<vantrelAppDelegate>(temp / "Documents"));
        app.delegate()->applicationDidFinishLaunching(app);
        engine::Director& director = engine::Director::sharedDirector();
        auto step = [&director](int n) {
            for (int i = 0; i < n; ++i) {
                director.frameWillBegin();
                director.frameUpdate(1.0 / 60);
            }
        };
        auto draw = [&app]() {
            app.display().beginFrame();
            app.keyWindow()->draw(app.display().renderer(), {0, 0});
            return app.display().framePixels();
        };
        step(2);
        frames.menu = draw();
        director.replaceScene(HelloWorld::scene());
        step(6 * 60);
        frames.race = draw();
        app.setDelegate(nullptr);  // the director goes while the display is open
    }
    std::error_code ignored;
    std::filesystem::remove_all(temp, ignored);
    return frames;
}

TEST(Sharpness, AtTwiceTheSizeMenuAndRaceHoldFarMoreDetailThanTheStretchedScreen) {
    const GameFrames x1 = drawTheGame(1);
    const GameFrames x2 = drawTheGame(2);
    const struct {
        const char* name;
        const platform::FramePixels& small;
        const platform::FramePixels& large;
    } screens[] = {{"menu", x1.menu, x2.menu}, {"race", x1.race, x2.race}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.small.width, 320);
        ASSERT_EQ(s.small.height, 480);
        ASSERT_EQ(s.large.width, 640);
        ASSERT_EQ(s.large.height, 960);
        const double stretched = edgeEnergy(stretchTwice(luminance(s.small), 320, 480), 640, 960);
        const double sharp = edgeEnergy(luminance(s.large), 640, 960);
        std::printf(
            "edge energy of the %s at 640 x 960: stretched x1 %.1f, drawn at x2 %.1f "
            "(%.2f times)\n",
            s.name, stretched, sharp, sharp / stretched);
        // Drawn right, the large frame is the same picture with its edges kept sharp: well
        // over half again the energy of the stretched one (a stretch is about a third of it).
        EXPECT_GT(sharp, 1.6 * stretched);
        // And it is the same picture, not something else busier: at the size of the small
        // frame, the two agree closely.
        double diff = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x) {
                const std::size_t a = (std::size_t(y) * 320 + std::size_t(x)) * 4;
                const std::size_t b = (std::size_t(y) * 2 * 640 + std::size_t(x) * 2) * 4;
                diff += std::abs(int(s.small.rgba[a + 1]) - int(s.large.rgba[b + 1]));
            }
        EXPECT_LT(diff / (320.0 * 480.0), 12.0);
    }
}

}  // namespace
