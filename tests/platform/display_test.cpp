#include "platform/display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <tuple>
#include <vector>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

using platform::Color4B;
using platform::Display;
using platform::makeRect;
using platform_test::TempFolder;

platform::DisplayOptions options(bool headless, int scale = 0,
                                 std::optional<std::filesystem::path> stateFile = {}) {
    platform::DisplayOptions o;
    o.headless = headless;
    o.scale = scale;
    o.windowStateFile = std::move(stateFile);
    return o;
}

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};

/// One RGBA32 pixel (bytes R, G, B, A in memory).
std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::uint32_t v = 0;
    const std::uint8_t bytes[4] = {r, g, b, a};
    std::memcpy(&v, bytes, 4);
    return v;
}

/// A PNG read back, as RGBA32 pixels.
class Picture {
public:
    explicit Picture(const std::filesystem::path& path) {
        platform::SurfacePtr loaded(IMG_Load(path.c_str()));
        if (loaded)
            surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Color4B at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const std::uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    platform::SurfacePtr surface_;
};

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ")";
}

/// A 32 x 32 sprite: opaque white on the left half, clear on the right.
std::shared_ptr<platform::Texture> halfSprite(platform::Renderer& r) {
    std::vector<std::uint32_t> pixels(32 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels[y * 32 + x] = x < 16 ? rgba(255, 255, 255, 255) : rgba(255, 0, 0, 0);
        }
    }
    return r.createTexture(pixels.data(), 32, 32, {32, 32});
}

/// Draws the test scene: every primitive once, at known places.
void drawScene(Display& display) {
    platform::Renderer& r = display.renderer();
    display.beginFrame();
    const auto sprite = halfSprite(r);
    ASSERT_TRUE(sprite);
    // A red-tinted sprite: left half red, right half shows the black behind it.
    r.drawTexture(*sprite, makeRect(0, 0, 32, 32), makeRect(10, 20, 32, 32), kRed);
    // Stretched and taken from the left half only: all of it green.
    r.drawTexture(*sprite, makeRect(0, 0, 16, 32), makeRect(60, 20, 40, 40), kGreen);
    // Additive green over red makes yellow.
    r.fillRect(makeRect(120, 20, 20, 20), kRed);
    r.drawTexture(*sprite, makeRect(0, 0, 16, 16), makeRect(120, 20, 20, 20), kGreen,
                  platform::BlendMode::Additive);
    // Half-transparent blue over white.
    r.fillRect(makeRect(160, 20, 20, 20), kWhite);
    r.fillRect(makeRect(160, 20, 20, 20), Color4B{0, 0, 255, 128});
    // Nested clips: only their intersection (110..120 x 110..120) is painted.
    r.pushClip(makeRect(100, 100, 20, 20));
    r.pushClip(makeRect(110, 110, 50, 50));
    r.fillRect(makeRect(0, 0, 320, 480), kWhite);
    r.pushClip(makeRect(0, 0, 5, 5));  // disjoint: an empty clip draws nothing at all
    r.fillRect(makeRect(0, 0, 320, 480), kBlue);
    r.popClip();
    r.popClip();
    r.popClip();
    r.fillRoundedRect(makeRect(200, 300, 60, 40), 12, kBlue);
    r.strokeRect(makeRect(20, 400, 40, 30), 2, kYellow);
    r.strokeRoundedRect(makeRect(100, 300, 60, 40), 12, 2, kYellow);
    display.present();
}

void expectScene(const Picture& shot) {
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(shot.width(), 320);
    ASSERT_EQ(shot.height(), 480);
    EXPECT_TRUE(near(shot.at(15, 30), kRed));
    EXPECT_TRUE(near(shot.at(35, 30), kBlack));
    EXPECT_TRUE(near(shot.at(80, 40), kGreen));
    EXPECT_TRUE(near(shot.at(98, 58), kGreen));
    EXPECT_TRUE(near(shot.at(130, 30), kYellow));
    EXPECT_TRUE(near(shot.at(170, 30), Color4B{127, 127, 255, 255}, 4));
    EXPECT_TRUE(near(shot.at(115, 115), kWhite));
    EXPECT_TRUE(near(shot.at(105, 105), kBlack));
    EXPECT_TRUE(near(shot.at(125, 125), kBlack));
    EXPECT_TRUE(near(shot.at(2, 2), kBlack));
    EXPECT_TRUE(near(shot.at(230, 320), kBlue));   // inside the rounded rectangle
    EXPECT_TRUE(near(shot.at(230, 301), kBlue));   // the middle of its top edge
    EXPECT_TRUE(near(shot.at(201, 301), kBlack));  // its rounded-off corner
    // The rounded outline: a 2-point band along the edges, nothing in its corners or inside.
    EXPECT_TRUE(near(shot.at(130, 300), kYellow));
    EXPECT_TRUE(near(shot.at(100, 320), kYellow));
    EXPECT_TRUE(near(shot.at(159, 320), kYellow));
    EXPECT_TRUE(near(shot.at(130, 339), kYellow));
    EXPECT_TRUE(near(shot.at(130, 320), kBlack));
    EXPECT_TRUE(near(shot.at(130, 303), kBlack));
    EXPECT_TRUE(near(shot.at(101, 301), kBlack));
    EXPECT_TRUE(near(shot.at(158, 338), kBlack));
    EXPECT_TRUE(near(shot.at(21, 415), kYellow));  // the stroke
    EXPECT_TRUE(near(shot.at(40, 415), kBlack));   // inside the stroke
}

TEST(HeadlessDisplay, DrawsEveryPrimitiveAndScreenshotsAt320x480) {
    std::string error;
    auto display = Display::open(options(true), &error);
    ASSERT_TRUE(display) << error;
    EXPECT_TRUE(display->headless());
    EXPECT_FALSE(display->hasVsync());
    EXPECT_FLOAT_EQ(display->renderer().pixelScale(), 1);
    drawScene(*display);

    TempFolder dir;
    ASSERT_TRUE(display->screenshot(dir / "shot.png"));
    expectScene(Picture(dir / "shot.png"));
    EXPECT_FALSE(display->screenshot(dir / "missing-folder" / "shot.png"));

    // Taken before present(): what was drawn so far is in it, not held back in SDL's batch.
    display->renderer().fillRect(makeRect(0, 0, 10, 10), kGreen);
    ASSERT_TRUE(display->screenshot(dir / "early.png"));
    EXPECT_TRUE(near(Picture(dir / "early.png").at(2, 2), kGreen));
}

// The dummy video driver has windows too, on a 1024 x 768 display, so the scaled window path
// is tested for real: the remembered size decides the scale, the screenshot comes back at
// 320 x 480 anyway, and the size is written back when the display closes.
TEST(WindowedDisplay, UsesTheRememberedSizeAndScreenshotsAtLogicalSize) {
    TempFolder dir;
    const auto state = dir / "window-size";
    ASSERT_TRUE(platform::writeFileAtomically(state, "480 720\n"));
    {
        std::string error;
        auto display = Display::open(options(false, 0, state), &error);
        ASSERT_TRUE(display) << error;
        EXPECT_FALSE(display->headless());
        EXPECT_FLOAT_EQ(display->renderer().pixelScale(), 1.5);
        drawScene(*display);
        ASSERT_TRUE(display->screenshot(dir / "shot.png"));
        expectScene(Picture(dir / "shot.png"));
    }
    EXPECT_EQ(platform::readFile(state), "480 720\n");

    // A size the file cannot be trusted with (garbage, beyond the display, below the smallest
    // window) gives the default x2, fitted to the display: 512 x 768 here.
    for (const char* untrusted : {"garbage", "8000 12000\n", "1030 1545\n", "100 150\n"}) {
        SCOPED_TRACE(untrusted);
        ASSERT_TRUE(platform::writeFileAtomically(state, untrusted));
        {
            std::string error;
            auto display = Display::open(options(false, 0, state), &error);
            ASSERT_TRUE(display) << error;
            EXPECT_FLOAT_EQ(display->renderer().pixelScale(), 1.6f);
        }
        EXPECT_EQ(platform::readFile(state), "512 768\n");
    }

    // --scale is for the run: it wins over the memory and leaves it as it is.
    {
        std::string error;
        auto scaled = Display::open(options(false, 1, state), &error);
        ASSERT_TRUE(scaled) << error;
        EXPECT_FLOAT_EQ(scaled->renderer().pixelScale(), 1);
        scaled->windowResized();
    }
    EXPECT_EQ(platform::readFile(state), "512 768\n");
    // A scale too big for the display (x8 is 2560 x 3840) is fitted to it, not put off screen.
    {
        std::string error;
        auto scaled = Display::open(options(false, 8, state), &error);
        ASSERT_TRUE(scaled) << error;
        EXPECT_FLOAT_EQ(scaled->renderer().pixelScale(), 1.6f);
    }
}

// Full screen changes the pixel scale but must not be remembered as the window's size.
TEST(WindowedDisplay, FullScreenIsNotRememberedAsTheWindowSize) {
    TempFolder dir;
    const auto state = dir / "window-size";
    ASSERT_TRUE(platform::writeFileAtomically(state, "480 720\n"));
    {
        std::string error;
        auto display = Display::open(options(false, 0, state), &error);
        ASSERT_TRUE(display) << error;
        display->toggleFullscreen();
        const float fullScale = display->renderer().pixelScale();
        display->windowResized();
        EXPECT_FLOAT_EQ(display->renderer().pixelScale(), fullScale);
        display->saveWindowState();
        EXPECT_EQ(platform::readFile(state), "480 720\n");
        display->toggleFullscreen();
        EXPECT_FLOAT_EQ(display->renderer().pixelScale(), 1.5);
    }
    EXPECT_EQ(platform::readFile(state), "480 720\n");
}

// A window cannot be made bigger than the biggest display, nor smaller than half the screen,
// whatever asks for it, and such a size is never remembered.
TEST(WindowedDisplay, TheWindowKeepsWithinItsLimits) {
    TempFolder dir;
    const auto state = dir / "window-size";
    std::string error;
    auto display = Display::open(options(false, 0, state), &error);
    ASSERT_TRUE(display) << error;
    SDL_Window* window = nullptr;  // the one window there is
    for (Uint32 id = 1; id < 1000 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    for (const auto& [w, h, expected] :
         {std::tuple{32767, 32767, "1024 768\n"}, std::tuple{10, 10, "160 240\n"}}) {
        SDL_SetWindowSize(window, w, h);
        display->windowResized();
        EXPECT_EQ(platform::readFile(state), expected) << w << " x " << h;
    }
}

/// Sets (or, with null, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// With no desktop session the game must stop with one line saying what to do, not run in
// an invisible window (SDL would settle for its offscreen driver).
TEST(WindowedDisplay, WithoutADesktopSessionSaysWhatToDo) {
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    for (const char* x11 : {static_cast<const char*>(nullptr), ":987"}) {
        ScopedEnv display("DISPLAY", x11);
        std::string error;
        EXPECT_FALSE(Display::open(options(false), &error)) << (x11 ? x11 : "no DISPLAY");
        EXPECT_NE(error.find("cannot open a display"), std::string::npos) << error;
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);  // nothing left running
    }
}

TEST(Renderer, LoadsImagesAndFailsSoftlyOnBadFiles) {
    std::string error;
    auto display = Display::open(options(true), &error);
    ASSERT_TRUE(display) << error;
    platform::Renderer& r = display->renderer();

    const auto car = r.loadTexture(std::string(VANTREL_TEST_RESOURCES) + "/Red_car.png");
    ASSERT_TRUE(car);
    EXPECT_GT(car->pixelWidth(), 0);
    EXPECT_EQ(car->pointSize().width, static_cast<float>(car->pixelWidth()));

    TempFolder dir;
    std::ofstream(dir / "bad.png") << "not a picture";
    EXPECT_FALSE(r.loadTexture((dir / "bad.png").string()));
    EXPECT_FALSE(r.loadTexture((dir / "missing.png").string()));
    // A PNG header claiming 60000 x 60000 pixels is refused before anything is decoded (it
    // would ask for 14 GB).
    {
        std::ofstream huge(dir / "huge.png", std::ios::binary);
        const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                        0,    13,  'I',  'H',  'D',  'R',  0,    0,    0xea, 0x60,
                                        0,    0,   0xea, 0x60, 8,    6,    0,    0,    0};
        huge.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    EXPECT_FALSE(r.loadTexture((dir / "huge.png").string()));
    EXPECT_FALSE(r.createTexture(static_cast<const std::uint32_t*>(nullptr), 4, 4, {4, 4}));
}

TEST(Renderer, RecorderSeesEveryTexturedQuadWithDistinctIds) {
    std::string error;
    auto display = Display::open(options(true), &error);
    ASSERT_TRUE(display) << error;
    platform::Renderer& r = display->renderer();
    const auto a = halfSprite(r);
    const auto b = halfSprite(r);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id(), b->id());

    std::vector<platform::DrawCall> calls;
    r.setRecorder([&calls](const platform::DrawCall& call) { calls.push_back(call); });
    r.drawTexture(*a, makeRect(0, 0, 16, 16), makeRect(1, 2, 3, 4), kRed);
    r.fillRect(makeRect(0, 0, 10, 10), kRed);  // not a textured quad
    r.drawTexture(*b, makeRect(0, 0, 8, 8), makeRect(5, 6, 7, 8), kWhite,
                  platform::BlendMode::Additive);
    r.setRecorder(nullptr);
    r.drawTexture(*a, makeRect(0, 0, 16, 16), makeRect(1, 2, 3, 4));

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].textureId, a->id());
    EXPECT_EQ(calls[0].destination, makeRect(1, 2, 3, 4));
    EXPECT_EQ(calls[0].tint, kRed);
    EXPECT_EQ(calls[1].textureId, b->id());
    EXPECT_EQ(calls[1].source, makeRect(0, 0, 8, 8));
    EXPECT_EQ(calls[1].blend, platform::BlendMode::Additive);
}

// The renderer skips setting a texture's tint when it has not changed since the last draw:
// the cache must not leak one draw's tint or blend into the next.
TEST(Renderer, TintAndBlendChangeBetweenDrawsOfOneTexture) {
    std::string error;
    auto display = Display::open(options(true), &error);
    ASSERT_TRUE(display) << error;
    platform::Renderer& r = display->renderer();
    const auto sprite = halfSprite(r);
    display->beginFrame();
    r.fillRect(makeRect(0, 0, 320, 480), Color4B{0, 0, 128, 255});
    r.drawTexture(*sprite, makeRect(0, 0, 16, 16), makeRect(0, 0, 10, 10), kRed);
    r.drawTexture(*sprite, makeRect(0, 0, 16, 16), makeRect(20, 0, 10, 10), kRed,
                  platform::BlendMode::Additive);
    r.drawTexture(*sprite, makeRect(0, 0, 16, 16), makeRect(40, 0, 10, 10));
    r.drawTexture(*sprite, makeRect(0, 0, 16, 16), makeRect(60, 0, 10, 10),
                  Color4B{255, 255, 255, 0});
    display->present();
    TempFolder dir;
    ASSERT_TRUE(display->screenshot(dir / "shot.png"));
    const Picture shot(dir / "shot.png");
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(near(shot.at(5, 5), kRed));
    EXPECT_TRUE(near(shot.at(25, 5), Color4B{255, 0, 128, 255}));
    EXPECT_TRUE(near(shot.at(45, 5), kWhite));
    EXPECT_TRUE(near(shot.at(65, 5), Color4B{0, 0, 128, 255}));
}

}  // namespace
