#include "platform/display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/files.h"
#include "platform/picture_file.h"

namespace platform {

namespace {

constexpr int kDefaultScale = 2;
// The smallest window: half the logical screen, where text is still legible.
constexpr int kMinWindowWidth = kScreenWidth / 2;
constexpr int kMinWindowHeight = kScreenHeight / 2;
// A window far beyond any display costs gigabytes of frame buffer (and can kill the driver).
constexpr int kMaxWindowSide = 8192;

/// The "w h" of the window-state file, when it holds two numbers of a window no smaller than
/// the smallest one.
std::optional<std::pair<int, int>> readWindowState(const std::filesystem::path& file) {
    // Another user's file, or one reached through a link that is not followed, is not ours
    // to read (the first save says so).
    const OwnFile own = ownFileTarget(file);
    if (!own.refusal.empty())
        return std::nullopt;
    const auto text = readFile(own.target, 256);
    if (!text)
        return std::nullopt;
    std::istringstream in(*text);
    int w = 0;
    int h = 0;
    if (!(in >> w >> h))
        return std::nullopt;
    if (w < kMinWindowWidth || h < kMinWindowHeight || w > kMaxWindowSide || h > kMaxWindowSide)
        return std::nullopt;
    return std::make_pair(w, h);
}

/// The area a window may take on the first display (its usable bounds: without panels and
/// docks), or nullopt when SDL cannot say.
std::optional<std::pair<int, int>> usableArea() {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) {
        if (SDL_GetDisplayBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0)
            return std::nullopt;
    }
    return std::make_pair(area.w, area.h);
}

#ifndef __EMSCRIPTEN__
/// The largest window any display shows whole: the biggest display's size, within the cap.
std::pair<int, int> largestWindow() {
    int w = 0;
    int h = 0;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            w = std::max(w, bounds.w);
            h = std::max(h, bounds.h);
        }
    }
    if (w <= 0 || h <= 0)
        return {kMaxWindowSide, kMaxWindowSide};
    return {std::clamp(w, kMinWindowWidth, kMaxWindowSide),
            std::clamp(h, kMinWindowHeight, kMaxWindowSide)};
}
#endif

/// The size scaled down, keeping its shape, until it fits the area (never below the smallest
/// window).
std::pair<int, int> fitInto(std::pair<int, int> size, std::pair<int, int> area) {
    const double scale = std::min({1.0, static_cast<double>(area.first) / size.first,
                                   static_cast<double>(area.second) / size.second});
    return {std::max(kMinWindowWidth, static_cast<int>(size.first * scale)),
            std::max(kMinWindowHeight, static_cast<int>(size.second * scale))};
}

/// The window's size when it opens: the scale asked for, else the remembered size, else x2;
/// never bigger than the display can show.
std::pair<int, int> firstWindowSize(const DisplayOptions& options) {
    int width = kScreenWidth * kDefaultScale;
    int height = kScreenHeight * kDefaultScale;
    const auto area = usableArea();
    if (options.scale > 0) {
        // The scale asked for, but never a window taller or wider than the display can show.
        width = kScreenWidth * options.scale;
        height = kScreenHeight * options.scale;
        return area ? fitInto({width, height}, *area) : std::make_pair(width, height);
    }
    // A remembered size is trusted only when it fits the display as it is now (the file may be
    // stale, from a bigger display, or edited); else the default, fitted too.
    std::optional<std::pair<int, int>> remembered;
    if (options.windowStateFile)
        remembered = readWindowState(*options.windowStateFile);
    if (remembered && area &&
        (remembered->first > area->first || remembered->second > area->second))
        remembered.reset();
    if (remembered)
        return *remembered;
    return area ? fitInto({width, height}, *area) : std::make_pair(width, height);
}

/// False when SDL fell back to a driver that shows nothing (its offscreen and dummy drivers
/// start without any display), unless someone asked for that driver by name.
bool displayDriverIsReal() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy")
        return true;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested != nullptr && name == requested;
}

float outputScale(SDL_Renderer* renderer) {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return 1;
    const float scale =
        std::min(static_cast<float>(w) / kScreenWidth, static_cast<float>(h) / kScreenHeight);
    return scale > 0 ? scale : 1;
}

/// The window's whole output read back without the logical scaling, and in screen the part
/// the letterboxed 320 x 480 screen covers.
SurfacePtr readOutput(SDL_Renderer* r, SDL_Rect* screen) {
    int outW = 0;
    int outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0 || outW <= 0 || outH <= 0)
        return nullptr;
    SurfacePtr output(SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_RGBA32));
    if (!output)
        return nullptr;
    SDL_RenderSetLogicalSize(r, 0, 0);
    SDL_RenderSetViewport(r, nullptr);
    const int read =
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, output->pixels, output->pitch);
    SDL_RenderSetLogicalSize(r, kScreenWidth, kScreenHeight);
    if (read != 0)
        return nullptr;
    const float scale =
        std::min(static_cast<float>(outW) / kScreenWidth, static_cast<float>(outH) / kScreenHeight);
    const int w = std::max(1, static_cast<int>(kScreenWidth * scale));
    const int h = std::max(1, static_cast<int>(kScreenHeight * scale));
    *screen = SDL_Rect{(outW - w) / 2, (outH - h) / 2, std::min(w, outW), std::min(h, outH)};
    return output;
}

}  // namespace

std::unique_ptr<Display> Display::open(const DisplayOptions& options, std::string* error) {
    std::unique_ptr<Display> display(new Display());
    display->headless_ = options.headless;
    display->stateFile_ = options.windowStateFile;
    std::string failure = display->startVideo(options);
    if (failure.empty())
        failure = options.headless ? display->openOffscreen(options) : display->openWindow(options);
    if (!failure.empty()) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return display;
}

std::string Display::startVideo(const DisplayOptions& options) {
    if (options.headless) {
        // Must be set before the video and audio subsystems start.
        // Override: a plain hint would lose to SDL_VIDEODRIVER=x11 in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");

    // Without a desktop session SDL would try Wayland (which complains on stderr) and then
    // settle for a driver that shows nothing; say what is missing instead. Naming a driver in
    // SDL_VIDEODRIVER (kmsdrm on a console, say) skips this.
    const char* requestedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!options.headless && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr &&
        (requestedDriver == nullptr || *requestedDriver == '\0')) {
        return "cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set). Run it on a "
               "desktop session with DISPLAY/WAYLAND_DISPLAY set, or use --headless.";
    }

    const Uint32 core = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(core) != 0) {
        if (options.headless)
            return std::string("cannot start SDL's offscreen video (") + SDL_GetError() + ").";
        return std::string("cannot open a display (") + SDL_GetError() +
               "). Run it on a desktop session with DISPLAY/WAYLAND_DISPLAY set, or use "
               "--headless.";
    }
    sdlSubsystems_ = core;
    if (!options.headless && !displayDriverIsReal()) {
        return std::string("cannot open a display (no desktop session: SDL found only its \"") +
               SDL_GetCurrentVideoDriver() +
               "\" video driver). Run it on a desktop session with DISPLAY/WAYLAND_DISPLAY "
               "set, or use --headless.";
    }
    // Optional pieces: missing pad support must not stop the game. Sound is the audio
    // device's own business (platform/audio_device.h): it chooses the driver.
    for (Uint32 optional :
         {static_cast<Uint32>(SDL_INIT_GAMECONTROLLER), static_cast<Uint32>(SDL_INIT_HAPTIC),
          static_cast<Uint32>(SDL_INIT_SENSOR)}) {
        if (SDL_InitSubSystem(optional) == 0)
            sdlSubsystems_ |= optional;
    }
    return {};
}

std::string Display::openOffscreen(const DisplayOptions& options) {
    const int k = std::clamp(options.headlessScale, 1, 8);
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth * k, kScreenHeight * k, 32,
                                                  SDL_PIXELFORMAT_RGBA32));
    if (!surface_)
        return std::string("cannot make the offscreen surface (") + SDL_GetError() + ").";
    sdlRenderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!sdlRenderer_)
        return std::string("cannot make the software renderer (") + SDL_GetError() + ").";
    vsync_ = false;
    if (k > 1)
        SDL_RenderSetLogicalSize(sdlRenderer_.get(), kScreenWidth, kScreenHeight);
    renderer_ = std::make_unique<Renderer>(sdlRenderer_.get(), float(k));
    renderer_->setSoftwareTarget(surface_.get());
    return {};
}

std::string Display::openWindow(const DisplayOptions& options) {
    const auto [width, height] = firstWindowSize(options);
    windowedWidth_ = width;
    windowedHeight_ = height;
    // A size asked for this run only is not remembered.
    rememberSize_ = options.scale <= 0 && !options.fullscreen;

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, windowFlags));
    if (!window_) {
        return std::string("cannot open a window (") + SDL_GetError() +
               "). Run it on a desktop session with DISPLAY/WAYLAND_DISPLAY set, or use "
               "--headless.";
    }
#ifdef __EMSCRIPTEN__
    // In a browser the canvas is as big as the page makes it (the whole viewport): the window
    // takes the canvas's size, with no limits of its own, and there is no size to remember.
    rememberSize_ = false;
#else
    SDL_SetWindowMinimumSize(window_.get(), kMinWindowWidth, kMinWindowHeight);
    const auto [maxWidth, maxHeight] = largestWindow();
    maxWidth_ = std::max(maxWidth, width);
    maxHeight_ = std::max(maxHeight, height);
    SDL_SetWindowMaximumSize(window_.get(), maxWidth_, maxHeight_);
#endif
    if (options.iconFile) {
        SurfacePtr icon = loadPicture(*options.iconFile, "icon");
        if (icon)
            SDL_SetWindowIcon(window_.get(), icon.get());
    }

    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (options.vsync)
        rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    sdlRenderer_.reset(SDL_CreateRenderer(window_.get(), -1, rendererFlags));
    if (!sdlRenderer_)
        sdlRenderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!sdlRenderer_)
        return std::string("cannot make a renderer for the window (") + SDL_GetError() + ").";
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdlRenderer_.get(), &info) == 0)
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // Letterboxed, and every mouse and finger position comes back in logical points.
    SDL_RenderSetLogicalSize(sdlRenderer_.get(), kScreenWidth, kScreenHeight);
    renderer_ = std::make_unique<Renderer>(sdlRenderer_.get(), outputScale(sdlRenderer_.get()));
    if (options.launchPicture)
        showLaunchPicture(*options.launchPicture);
    return {};
}

Display::~Display() {
    saveWindowState();
    renderer_.reset();
    sdlRenderer_.reset();
    surface_.reset();
    window_.reset();
    if (sdlSubsystems_ != 0)
        SDL_QuitSubSystem(sdlSubsystems_);
    // SDL counts the events subsystem once for every other subsystem that pulled it in but
    // does not count it down the same way, so it is left out of the question: when nothing
    // else runs any more, SDL goes (and its hints with it).
    if (SDL_WasInit(SDL_INIT_EVERYTHING & ~SDL_INIT_EVENTS) == 0)
        SDL_Quit();
}

void Display::beginFrame() {
    renderer_->flush();  // nothing of the last frame is left to draw into this one
    SDL_SetRenderDrawColor(sdlRenderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_.get());
}

void Display::present() {
    renderer_->flush();
    SDL_RenderPresent(sdlRenderer_.get());
}

bool Display::screenshot(const std::filesystem::path& path) {
    SDL_Rect screen{};
    SurfacePtr output;
    if (headless_) {
        // Draws may still sit in the batch; the surface must hold all of them.
        renderer_->flush();
        if (!surface_)
            return false;
        if (surface_->w == kScreenWidth && surface_->h == kScreenHeight)
            return IMG_SavePNG(surface_.get(), path.c_str()) == 0;
        screen = SDL_Rect{0, 0, surface_->w, surface_->h};
        output.reset(SDL_ConvertSurfaceFormat(surface_.get(), SDL_PIXELFORMAT_RGBA32, 0));
    } else {
        renderer_->flush();
        output = readOutput(sdlRenderer_.get(), &screen);
    }
    // The letterboxed screen at the output's size, scaled to 320 x 480 pixels.
    if (!output)
        return false;
    SurfacePtr shot(
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot)
        return false;
    SDL_SetSurfaceBlendMode(output.get(), SDL_BLENDMODE_NONE);
    if (SDL_BlitScaled(output.get(), &screen, shot.get(), nullptr) != 0)
        return false;
    return IMG_SavePNG(shot.get(), path.c_str()) == 0;
}

FramePixels Display::framePixels() {
    FramePixels frame;
    SDL_Rect screen{};
    SurfacePtr output;
    if (headless_) {
        renderer_->flush();
        if (surface_)
            screen = SDL_Rect{0, 0, surface_->w, surface_->h};
        output.reset(surface_ ? SDL_ConvertSurfaceFormat(surface_.get(), SDL_PIXELFORMAT_RGBA32, 0)
                              : nullptr);
    } else {
        renderer_->flush();
        output = readOutput(sdlRenderer_.get(), &screen);
    }
    if (!output || screen.w <= 0 || screen.h <= 0)
        return frame;
    frame.width = screen.w;
    frame.height = screen.h;
    frame.rgba.resize(std::size_t(screen.w) * std::size_t(screen.h) * 4);
    const auto* pixels = static_cast<const std::uint8_t*>(output->pixels);
    for (int y = 0; y < screen.h; ++y) {
        const std::uint8_t* row = pixels + std::size_t(screen.y + y) * std::size_t(output->pitch) +
                                  std::size_t(screen.x) * 4;
        std::copy(row, row + std::size_t(screen.w) * 4,
                  frame.rgba.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(screen.w) * 4));
    }
    return frame;
}

void Display::showLaunchPicture(const std::filesystem::path& file) {
    // The picture stays on the screen until the first frame replaces it, through the launch
    // hold; only the texture goes now. A missing picture leaves the window black, as before.
    auto picture = renderer_->loadTexture(file.string());
    beginFrame();
    if (picture) {
        renderer_->drawTexture(
            *picture, makeRect(0, 0, float(picture->pixelWidth()), float(picture->pixelHeight())),
            makeRect(0, 0, float(kScreenWidth), float(kScreenHeight)));
    }
    present();
}

void Display::toggleFullscreen() {
    if (!window_)
        return;
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full)
        saveWindowState();
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back in a window: ask for the remembered size outright, since some drivers leave the
    // full-screen size in place (or report it until the window manager answers), and that
    // must not become the remembered size.
    if (full && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_.get(), windowedWidth_, windowedHeight_);
    windowResized();
}

void Display::windowResized() {
    if (!window_ || !renderer_)
        return;
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    // The limits are only hints to a window manager; without one (or from a tool that resizes
    // the window itself) any size arrives. Drawing into a window of 32767 x 32767 kills the
    // driver, so it is put back within the limits before the next frame.
    if ((flags & SDL_WINDOW_FULLSCREEN) == 0 && maxWidth_ > 0) {
        const int fitW = std::clamp(w, kMinWindowWidth, maxWidth_);
        const int fitH = std::clamp(h, kMinWindowHeight, maxHeight_);
        if (fitW != w || fitH != h) {
            SDL_SetWindowSize(window_.get(), fitW, fitH);
            w = fitW;
            h = fitH;
        }
    }
    renderer_->setPixelScale(outputScale(sdlRenderer_.get()));
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) == 0) {
        windowedWidth_ = w;
        windowedHeight_ = h;
        saveWindowState();
    }
}

void Display::saveWindowState() {
    if (!window_ || !stateFile_ || !rememberSize_ || windowedWidth_ <= 0 || windowedHeight_ <= 0)
        return;
    const std::string text =
        std::to_string(windowedWidth_) + " " + std::to_string(windowedHeight_) + "\n";
    const OwnFile own = ownFileTarget(*stateFile_);
    if (own.refusal.empty() && readFile(own.target, 256) == text)
        return;
    std::string error;
    if (!writeFileAtomically(*stateFile_, text, &error) && !stateFileReported_) {
        stateFileReported_ = true;
        std::fprintf(stderr, "vantrel: the window size is not remembered in %s: %s\n",
                     stateFile_->c_str(), error.c_str());
    }
}

}  // namespace platform
