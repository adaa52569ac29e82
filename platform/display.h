#pragma once
// The window and its renderer, or, headless, a software renderer drawing into an offscreen
// 320 x 480 surface. Shows the logical screen scaled (x2 by default), letterboxed, resizable,
// HiDPI-aware; remembers the window size between runs in a small file of its own.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/renderer.h"
#include "platform/sdl_handles.h"

namespace platform {

struct DisplayOptions {
    bool headless = false;
    bool vsync = true;  // ask for present to wait for the display's refresh
    int scale = 0;      // 0: the remembered size, else x2 (a scale or full screen given for
                        // the run leaves the remembered size as it is)
    bool fullscreen = false;
    std::optional<std::filesystem::path> windowStateFile;  // where the size is remembered
    std::string title = "vantrel";
    std::optional<std::filesystem::path> iconFile;
    /// Shown in the window from the moment it opens until the first frame is presented.
    std::optional<std::filesystem::path> launchPicture;
    /// Headless only: pixels per point of the offscreen surface (320k x 480k). The game and
    /// its screenshots stay at 1; tests of drawing at a window's real size ask for more.
    int headlessScale = 1;
};

/// A composed frame at its full pixel size, RGBA8888 in byte order (r, g, b, a), rows top down.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Order of teardown: every Texture, the FontLibrary, the audio player, the EventPump and the
/// Haptics must be gone before the Display, which quits the SDL subsystems it started and, if
/// no other subsystem is still up, SDL itself. SDL_ttf and SDL_mixer are shut by their owners.
class Display {
public:
    /// Opens the window (or the offscreen surface). On failure returns null and sets error to
    /// one clear line saying what is missing and what to do.
    static std::unique_ptr<Display> open(const DisplayOptions& options, std::string* error);
    ~Display();

    Renderer& renderer() { return *renderer_; }
    bool headless() const { return headless_; }
    /// Whether present() waits for the display's refresh (a display-link director needs it).
    bool hasVsync() const { return vsync_; }

    /// Starts a frame: clears to black.
    void beginFrame();
    /// Shows the frame (or, headless, leaves it in the surface).
    void present();
    /// Writes the last composed frame at 320 x 480 pixels as PNG. False on failure.
    bool screenshot(const std::filesystem::path& path);
    /// The last composed screen at the output's pixel size (letterbox bars left out); empty on
    /// failure.
    FramePixels framePixels();

    void toggleFullscreen();
    /// Called on window resize: keeps the pixel scale right and remembers the size.
    void windowResized();
    /// Writes the remembered window size (done on resize and when the display closes).
    void saveWindowState();

private:
    Display() = default;
    // The halves of open(). Each returns one clear line of what went wrong, or nothing.
    std::string startVideo(const DisplayOptions& options);  // hints, the session, subsystems
    std::string openOffscreen(const DisplayOptions& options);
    std::string openWindow(const DisplayOptions& options);
    void showLaunchPicture(const std::filesystem::path& file);

    WindowPtr window_;
    SurfacePtr surface_;  // headless target
    RendererPtr sdlRenderer_;
    std::unique_ptr<Renderer> renderer_;
    bool headless_ = false;
    bool vsync_ = false;
    std::optional<std::filesystem::path> stateFile_;
    unsigned sdlSubsystems_ = 0;  // what open() started, quit by the destructor
    int windowedWidth_ = 0;       // the last size in a window, remembered across full screen
    int windowedHeight_ = 0;
    bool rememberSize_ = true;        // false for a run with --scale or --fullscreen
    bool stateFileReported_ = false;  // that the window size cannot be remembered
    int maxWidth_ = 0;                // the biggest window allowed (0: headless)
    int maxHeight_ = 0;
};

}  // namespace platform
