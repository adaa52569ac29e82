#pragma once
// The director: the engine's one shared object. It runs one scene at a time, owns the
// scheduler, the action manager, the caches and the audio player, and is driven by the
// application's frame loop once attached to the window.
//
// Frame, as the application drives it: frameWillBegin() applies a pending replaceScene (so a
// button's action finishes on a living screen); each step of the frame (frameUpdate(dt), dt
// 1/60 s or 0) tells the running layer a step begins, reports the tilt to it, then runs the
// scheduler and the actions unless paused; the engine's view draws the running scene when
// the window draws. A step driver (a replay) may take the steps over.
//
// One director per thread: a thread that checks a recorded race (run_verify.h) has its own,
// made with services that have no renderer, fonts or sound, and draws nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/action_manager.h"
#include "engine/audio_player.h"
#include "engine/scheduler.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "platform/fonts.h"
#include "platform/geometry.h"
#include "platform/renderer.h"
#include "views/frame_observer.h"
#include "views/ui_touch.h"

namespace views {
class UIView;
class UIWindow;
}  // namespace views

namespace engine {

using platform::Point;
using platform::Size;

class Scene;
class Layer;
class EngineView;

enum class DirectorType {
    DisplayLink,  // paced by the display's refresh (vsync)
    Timer,        // paced by the animation interval
};

/// What the engine draws and loads with. By default the director takes them from the
/// UIApplication; tests may hand them over directly (before the first sharedDirector()).
/// Without a renderer and fonts the director only simulates: pictures give their sizes,
/// labels measure nothing, no sound device is opened.
struct EngineServices {
    platform::Renderer* renderer = nullptr;
    platform::FontLibrary* fonts = nullptr;
    std::filesystem::path resources;
};

class Director;

/// Takes the running scene's steps over from the frame loop (a replay feeds a recorded race
/// with it): every step the loop owes goes to frameStep, which calls Director::step as often
/// as it likes (not at all: the scene stands still).
class StepDriver {
public:
    virtual ~StepDriver() = default;
    virtual void frameStep(Director& director, double dt) = 0;
};

class Director final : public views::FrameObserver {
public:
    /// The portrait window in points (what winSize() returns): the logical screen.
    static constexpr float kWinWidth = platform::kScreenWidth;
    static constexpr float kWinHeight = platform::kScreenHeight;

    /// This thread's shared director, made on first use. Needs the UIApplication to exist, or
    /// services set first.
    static Director& sharedDirector();
    /// Destroys the shared director (the application delegate does this last).
    static void purgeSharedDirector();
    static bool hasSharedDirector();
    static void setServices(EngineServices services);

    /// For its lifetime this thread has no director and no services waiting for one: a
    /// director made meanwhile is another, gone when the scope ends, and the one set aside
    /// (untouched, its scenes and nodes alive) comes back.
    class SetAside {
    public:
        SetAside();
        ~SetAside();
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;

    private:
        std::unique_ptr<Director> director_;
        std::optional<EngineServices> services_;
    };
    platform::FontLibrary& fonts() { return *services_.fonts; }
    platform::Renderer& renderer() { return *services_.renderer; }
    /// False for a director that only simulates (no renderer and no fonts).
    bool draws() const { return services_.renderer != nullptr && services_.fonts != nullptr; }
    /// Where pictures, atlases and sounds are loaded from.
    const std::filesystem::path& resources() const { return services_.resources; }

    /// Chooses the kind before anything else touches the director. Returns false (and changes
    /// nothing) when the platform cannot provide it: the display link needs vsync, which a
    /// headless or fixed-step run does not have.
    static bool setDirectorType(DirectorType type);
    DirectorType directorType() const { return type_; }

    void setAnimationInterval(double seconds);
    double animationInterval() const { return animationInterval_; }

    /// Makes the engine's view with the window's bounds, opaque, adds it to the window and
    /// starts being driven by the application's frame loop.
    bool attachInWindow(views::UIWindow& window);
    /// The engine's view (null before attachInWindow). Screens add their views to it.
    views::UIView* openGLView() const;
    /// (320, 480) in portrait.
    Size winSize() const;

    void runWithScene(std::shared_ptr<Scene> scene);
    /// Takes effect at the start of the next frame: the old scene is then cleaned up (its
    /// timers, actions and delayed calls cancelled) and released.
    void replaceScene(std::shared_ptr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }
    /// The running scene's layer, or null.
    Layer* runningLayer() const;
    /// The layer of the screen now up: the scene asked for by replaceScene this frame (whose
    /// views already show), else the running one. Keys go here.
    Layer* frontLayer() const;

    /// Freezes timers and actions; drawing goes on, dimmed, with the word "Paused" over
    /// everything, and a loop on the real clock draws again only for input.
    void pause();
    void resume();
    /// The player's own pause (a race's pause key): frozen and dimmed as by pause(), with a
    /// line saying how to go on. It outlasts a pause and resume of the application (focus
    /// lost and back): only the player ends it.
    void setHeldByPlayer(bool held) { heldByPlayer_ = held; }
    bool isHeldByPlayer() const { return heldByPlayer_; }
    /// Frozen, by the application or by the player.
    bool isPaused() const { return paused_ || heldByPlayer_; }
    /// Stops the scene and detaches from the frame loop.
    void end();
    /// The next frame's step counts as zero (a clock jump must not reach the animations).
    void setNextDeltaTimeZero(bool zero) { nextDeltaZero_ = zero; }

    /// One step of the running scene: its layer hears that a step of dt seconds begins
    /// (Layer::stepWillBegin), is told the tilt when it takes the accelerometer (tilt, or
    /// the device's reading when nullopt), and then, unless paused, the timers and actions
    /// advance by dt.
    void step(double dt, bool paused, std::optional<float> tilt = std::nullopt);
    /// Hands the steps to a driver (null gives them back to the frame loop). Not owned.
    void setStepDriver(StepDriver* driver) { stepDriver_ = driver; }
    StepDriver* stepDriver() const { return stepDriver_; }

    /// A view point (origin top left, y down) in engine coordinates (origin bottom left, y up).
    Point convertToGL(Point viewPoint) const;

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    TextureCache& textureCache() { return *textures_; }
    SpriteFrameCache& spriteFrameCache() { return *frames_; }
    /// Opens the sound device on first use.
    AudioPlayer& audioPlayer();

    // views::FrameObserver
    void frameWillBegin() override;
    void frameUpdate(double dt) override;
    void frameDidDraw(platform::Renderer& renderer) override;
    /// 0 while a scene change waits, an action runs, a per-frame timer runs or the running
    /// layer takes tilt; else the time to the next timer or delayed call; infinity paused.
    double secondsUntilNextFrame() const override;
    void frameLoopSlept(double seconds) override;

    /// Dispatches touches the engine's view received to the running layer when its touches
    /// are enabled (views call this).
    void dispatchTouches(int phase, const std::vector<views::UITouch>& touches);

    /// A new seed for an emitter's own random numbers (deterministic from run to run).
    std::uint32_t nextEmitterSeed() { return emitterSeed_ += 0x9E3779B9u; }

    ~Director() override;

private:
    explicit Director(EngineServices services);
    /// Stops and releases the running and the pending scene (end, purge, destruction).
    void releaseScenes();
    /// The running layer's tilt has held one reading long enough that no frame is needed for it.
    bool tiltAtRest() const;

    EngineServices services_;

    DirectorType type_ = DirectorType::Timer;
    double animationInterval_ = 1.0 / 60.0;
    std::shared_ptr<EngineView> view_;
    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> next_;
    bool paused_ = false;
    bool heldByPlayer_ = false;
    bool nextDeltaZero_ = false;
    bool attached_ = false;
    StepDriver* stepDriver_ = nullptr;
    // The tilt last told to the layer and how many frames it has held: a layer's own
    // smoothing of it settles within a few frames, after which a still screen may rest.
    float lastTilt_ = 0;
    int framesTiltHeld_ = 0;
    Scheduler scheduler_;
    ActionManager actions_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_;
    std::unique_ptr<AudioPlayer> audio_;
    std::shared_ptr<platform::Texture> pausedText_;
    float pausedTextScale_ = 0;  // the pixel scale pausedText_ and goOnText_ were rasterised at
    std::shared_ptr<platform::Texture> goOnText_;
    std::uint32_t emitterSeed_ = 0x2545F491u;
};

}  // namespace engine
