#include "platform/display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/files.h"

namespace platform {

namespace {

constexpr int kDefaultScale = 2;
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;

/// The "w h" of the window-state file, when it holds two sane numbers.
std::optional<std::pair<int, int>> readWindowState(const std::filesystem::path& file) {
    const auto text = readFile(file, 256);
    if (!text)
        return std::nullopt;
    std::istringstream in(*text);
    int w = 0;
    int h = 0;
    if (!(in >> w >> h))
        return std::nullopt;
    if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) {
        return std::nullopt;
    }
    return std::make_pair(w, h);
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
    const float scale = std::min(static_cast<float>(w) / Display::kLogicalWidth,
                                 static_cast<float>(h) / Display::kLogicalHeight);
    return scale > 0 ? scale : 1;
}

}  // namespace

std::unique_ptr<Display> Display::open(const DisplayOptions& options, std::string* error) {
    auto fail = [error](const std::string& message) -> std::unique_ptr<Display> {
        if (error)
            *error = message;
        return nullptr;
    };
    std::unique_ptr<Display> display(new Display());
    display->headless_ = options.headless;
    display->stateFile_ = options.windowStateFile;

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
        return fail(
            "cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set). Run it on a "
            "desktop session with DISPLAY/WAYLAND_DISPLAY set, or use --headless.");
    }

    const Uint32 core = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(core) != 0) {
        if (options.headless) {
            return fail(std::string("cannot start SDL's offscreen video (") + SDL_GetError() +
                        ").");
        }
        return fail(std::string("cannot open a display (") + SDL_GetError() +
                    "). Run it on a desktop session with DISPLAY/WAYLAND_DISPLAY set, or use "
                    "--headless.");
    }
    display->sdlSubsystems_ = core;
    if (!options.headless && !displayDriverIsReal()) {
        return fail(std::string("cannot open a display (no desktop session: SDL found only its "
                                "\"") +
                    SDL_GetCurrentVideoDriver() +
                    "\" video driver). Run it on a desktop session with DISPLAY/WAYLAND_DISPLAY "
                    "set, or use --headless.");
    }
    // Optional pieces: a missing sound card or pad support must not stop the game.
    for (Uint32 optional :
         {static_cast<Uint32>(SDL_INIT_AUDIO), static_cast<Uint32>(SDL_INIT_GAMECONTROLLER),
          static_cast<Uint32>(SDL_INIT_HAPTIC), static_cast<Uint32>(SDL_INIT_SENSOR)}) {
        if (SDL_InitSubSystem(optional) == 0)
            display->sdlSubsystems_ |= optional;
    }

    if (options.headless) {
        display->surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kLogicalWidth, kLogicalHeight, 32,
                                                               SDL_PIXELFORMAT_RGBA32));
        if (!display->surface_) {
            return fail(std::string("cannot make the offscreen surface (") + SDL_GetError() + ").");
        }
        display->sdlRenderer_.reset(SDL_CreateSoftwareRenderer(display->surface_.get()));
        if (!display->sdlRenderer_) {
            return fail(std::string("cannot make the software renderer (") + SDL_GetError() + ").");
        }
        display->vsync_ = false;
        display->renderer_ = std::make_unique<Renderer>(display->sdlRenderer_.get(), 1.0f);
        return display;
    }

    int width = kLogicalWidth * kDefaultScale;
    int height = kLogicalHeight * kDefaultScale;
    if (options.scale > 0) {
        width = kLogicalWidth * options.scale;
        height = kLogicalHeight * options.scale;
    } else if (options.windowStateFile) {
        if (const auto remembered = readWindowState(*options.windowStateFile)) {
            width = remembered->first;
            height = remembered->second;
        }
    }
    display->windowedWidth_ = width;
    display->windowedHeight_ = height;

    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    display->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, width, height, windowFlags));
    if (!display->window_) {
        return fail(std::string("cannot open a window (") + SDL_GetError() +
                    "). Run it on a desktop session with DISPLAY/WAYLAND_DISPLAY set, or use "
                    "--headless.");
    }
    SDL_SetWindowMinimumSize(display->window_.get(), kLogicalWidth / 2, kLogicalHeight / 2);
    if (options.iconFile) {
        SurfacePtr icon(IMG_Load(options.iconFile->c_str()));
        if (icon)
            SDL_SetWindowIcon(display->window_.get(), icon.get());
    }

    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (options.vsync)
        rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    display->sdlRenderer_.reset(SDL_CreateRenderer(display->window_.get(), -1, rendererFlags));
    if (!display->sdlRenderer_) {
        display->sdlRenderer_.reset(
            SDL_CreateRenderer(display->window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!display->sdlRenderer_) {
        return fail(std::string("cannot make a renderer for the window (") + SDL_GetError() + ").");
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(display->sdlRenderer_.get(), &info) == 0) {
        display->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    // Letterboxed, and every mouse and finger position comes back in logical points.
    SDL_RenderSetLogicalSize(display->sdlRenderer_.get(), kLogicalWidth, kLogicalHeight);
    display->renderer_ = std::make_unique<Renderer>(display->sdlRenderer_.get(),
                                                    outputScale(display->sdlRenderer_.get()));
    return display;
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
    SDL_SetRenderDrawColor(sdlRenderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_.get());
}

void Display::present() {
    SDL_RenderPresent(sdlRenderer_.get());
}

bool Display::screenshot(const std::filesystem::path& path) {
    if (headless_) {
        // Draws may still sit in SDL's batch; the surface must hold all of them.
        SDL_RenderFlush(sdlRenderer_.get());
        return surface_ && IMG_SavePNG(surface_.get(), path.c_str()) == 0;
    }

    // Read the whole output without the logical scaling, then cut out the letterboxed
    // screen and scale it to 320 x 480 pixels.
    SDL_Renderer* r = sdlRenderer_.get();
    int outW = 0;
    int outH = 0;
    if (SDL_GetRendererOutputSize(r, &outW, &outH) != 0 || outW <= 0 || outH <= 0)
        return false;
    SurfacePtr output(SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_RGBA32));
    if (!output)
        return false;
    SDL_RenderSetLogicalSize(r, 0, 0);
    SDL_RenderSetViewport(r, nullptr);
    const int read =
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, output->pixels, output->pitch);
    SDL_RenderSetLogicalSize(r, kLogicalWidth, kLogicalHeight);
    if (read != 0)
        return false;

    const float scale = std::min(static_cast<float>(outW) / kLogicalWidth,
                                 static_cast<float>(outH) / kLogicalHeight);
    const int w = std::max(1, static_cast<int>(kLogicalWidth * scale));
    const int h = std::max(1, static_cast<int>(kLogicalHeight * scale));
    SDL_Rect screen{(outW - w) / 2, (outH - h) / 2, w, h};
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, kLogicalWidth, kLogicalHeight, 32,
                                                   SDL_PIXELFORMAT_RGBA32));
    if (!shot)
        return false;
    SDL_SetSurfaceBlendMode(output.get(), SDL_BLENDMODE_NONE);
    if (SDL_BlitScaled(output.get(), &screen, shot.get(), nullptr) != 0)
        return false;
    return IMG_SavePNG(shot.get(), path.c_str()) == 0;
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
    renderer_->setPixelScale(outputScale(sdlRenderer_.get()));
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) == 0) {
        SDL_GetWindowSize(window_.get(), &windowedWidth_, &windowedHeight_);
        saveWindowState();
    }
}

void Display::saveWindowState() {
    if (!window_ || !stateFile_ || windowedWidth_ <= 0 || windowedHeight_ <= 0)
        return;
    const std::string text =
        std::to_string(windowedWidth_) + " " + std::to_string(windowedHeight_) + "\n";
    if (readFile(*stateFile_, 256) == text)
        return;
    writeFileAtomically(*stateFile_, text);
}

}  // namespace platform
