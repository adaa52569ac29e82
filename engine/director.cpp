/*
 * Keeps one director per thread and runs its scenes. Scene changes are only noted when asked for
 * and take effect in frameWillBegin; frameUpdate then gives the frame's time to step, or to a step
 * driver if one is set, and frameDidDraw lays the pause picture on top. secondsUntilNextFrame says
 * how long the frame loop may sleep, and frameLoopSlept hands the slept time back to the
 * scheduler. The first sharedDirector call needs setServices or an existing application before it.
 */
#include "engine/director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/engine_view.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "views/ui_application.h"
#include "views/ui_window.h"

namespace engine {

namespace {

// The singleton and the services waiting for it: the engine's one global object.
struct Shared {
    std::unique_ptr<Director> director;
    std::optional<EngineServices> services;
};

// One per thread: the game's main thread, or a thread checking a recorded race.
Shared& shared() {
    static thread_local Shared s;
    return s;
}

/// Stops a scene that leaves the screen (exit if it runs, then clean-up) and destroys it,
/// unless someone else still holds it.
void retire(std::shared_ptr<Scene> old) {
    // Callers move their member in, so that member is already null while onExit and cleanup run.
    if (!old)
        return;
    if (old->isRunning())
        old->onExit();
    old->cleanup();
}

}  // namespace

Director& Director::sharedDirector() {
    Shared& s = shared();
    if (!s.director) {
        EngineServices services;
        // Services given to setServices win over the application's. They may lack a renderer or
        // fonts; only the application's are checked for both below.
        if (s.services) {
            services = *s.services;
        } else if (views::UIApplication::exists()) {
            auto& app = views::UIApplication::sharedApplication();
            services = {&app.renderer(), &app.fonts(), app.resourcesFolder()};
        }
        if (!s.services && (!services.renderer || !services.fonts)) {
            std::fprintf(stderr,
                         "vantrel: the director needs the application (or setServices) first\n");
            std::abort();
        }
        s.director.reset(new Director(std::move(services)));
    }
    return *s.director;
}

void Director::purgeSharedDirector() {
    Shared& s = shared();
    if (s.director) {
        // Scenes go while the director is still there for their nodes' destructors.
        s.director->releaseScenes();
        // reset() empties the pointer before the destructor runs, so a sharedDirector call from a
        // node destroyed at this point would build a second director.
        s.director.reset();
    }
    // After a purge the next sharedDirector call needs setServices again, or the application.
    s.services.reset();
}

// Takes this thread's director and services away for the object's lifetime, so code run meanwhile
// starts with none and gets a director of its own.
Director::SetAside::SetAside() {
    Shared& s = shared();
    director_ = std::move(s.director);
    services_ = std::move(s.services);
    // Moving from an optional leaves it engaged with a moved-from value; only reset() makes it
    // count as not set.
    s.services.reset();
}

Director::SetAside::~SetAside() {
    // The temporary director goes the full way first, scenes before director; assigning over it
    // would skip that order.
    purgeSharedDirector();
    Shared& s = shared();
    s.director = std::move(director_);
    s.services = std::move(services_);
}

bool Director::hasSharedDirector() {
    return shared().director != nullptr;
}

void Director::setServices(EngineServices services) {
    shared().services = std::move(services);
}

Director::Director(EngineServices services) : services_(std::move(services)) {
    textures_ = services_.renderer
                    ? std::make_unique<TextureCache>(*services_.renderer, services_.resources)
                    : std::make_unique<TextureCache>(services_.resources);
    // The frame cache refers to the texture cache, so it is made after it and destroyed before it.
    frames_ = std::make_unique<SpriteFrameCache>(*textures_);
}

Director::~Director() {
    end();
    // Then what the nodes used: frames hold textures, the cache holds the rest.
    frames_.reset();
    pausedText_.reset();
    goOnText_.reset();
    textures_.reset();
    audio_.reset();
}

AudioPlayer& Director::audioPlayer() {
    // Made on first use, so a director that is never asked for sound opens no device.
    if (!audio_)
        audio_ = std::make_unique<AudioPlayer>(services_.resources);
    return *audio_;
}

void Director::releaseScenes() {
    // A waiting scene was never entered by the director, so it is let go without onExit or
    // cleanup.
    std::shared_ptr<Scene> next = std::move(next_);
    next.reset();
    retire(std::move(running_));
}

bool Director::setDirectorType(DirectorType type) {
    // Checked before sharedDirector is called: a refusal neither creates a director nor changes
    // the type.
    if (type == DirectorType::DisplayLink) {
        // The display link needs a real clock and a display that waits for its refresh.
        if (!views::UIApplication::exists())
            return false;
        auto& app = views::UIApplication::sharedApplication();
        if (!app.display().hasVsync() || app.clock().isVirtual())
            return false;
    }
    Director& director = sharedDirector();
    director.type_ = type;
    if (director.attached_ && views::UIApplication::exists())
        views::UIApplication::sharedApplication().setVsyncPacing(type == DirectorType::DisplayLink);
    return true;
}

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0))
        return;
    animationInterval_ = seconds;
    if (attached_ && views::UIApplication::exists())
        views::UIApplication::sharedApplication().setFrameInterval(seconds);
}

bool Director::attachInWindow(views::UIWindow& window) {
    if (view_)
        return false;
    view_ = std::make_shared<EngineView>(*this, window.bounds());
    view_->setOpaque(true);
    window.addSubview(view_);
    if (views::UIApplication::exists() && !attached_) {
        auto& app = views::UIApplication::sharedApplication();
        app.addFrameObserver(this);
        // A type or interval chosen before attaching was only stored; it reaches the application
        // here.
        app.setVsyncPacing(type_ == DirectorType::DisplayLink);
        app.setFrameInterval(animationInterval_);
        attached_ = true;
    }
    return true;
}

views::UIView* Director::openGLView() const {
    return view_.get();
}

Size Director::winSize() const {
    return {kWinWidth, kWinHeight};
}

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (!scene)
        return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (!scene)
        return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    // The running scene stays until the next frameWillBegin, since the call may come from its own
    // code. A second call before then replaces the waiting scene, which is never entered.
    next_ = std::move(scene);
}

Layer* Director::frontLayer() const {
    if (next_)
        return next_->mainLayer();
    return runningLayer();
}

Layer* Director::runningLayer() const {
    return running_ ? running_->mainLayer() : nullptr;
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::end() {
    releaseScenes();
    if (view_ && view_->superview())
        view_->removeFromSuperview();
    // With view_ and attached_ cleared, attachInWindow can be called again, and a second end()
    // finds nothing to undo.
    view_.reset();
    if (attached_ && views::UIApplication::exists())
        views::UIApplication::sharedApplication().removeFrameObserver(this);
    attached_ = false;
}

Point Director::convertToGL(Point viewPoint) const {
    // View y grows downwards and GL y upwards: view y 0, the top edge, becomes kWinHeight.
    return {viewPoint.x, kWinHeight - viewPoint.y};
}

void Director::frameWillBegin() {
    if (!next_)
        return;
    // Emptied before onEnter runs, so a replaceScene call made there waits for the following
    // frame.
    std::shared_ptr<Scene> next = std::move(next_);
    retire(std::move(running_));  // the old screen is destroyed before the new one runs
    running_ = std::move(next);
    running_->onEnter();
}

void Director::frameUpdate(double dt) {
    if (nextDeltaZero_) {
        dt = 0;
        nextDeltaZero_ = false;
    }
    // Catches NaN as well as negative time.
    if (!(dt > 0))
        dt = 0;
    if (stepDriver_) {
        stepDriver_->frameStep(*this, dt);
        return;
    }
    step(dt, isPaused());
}

void Director::step(double dt, bool paused, std::optional<float> tilt) {
    if (std::shared_ptr<Scene> scene = running_) {
        Layer* layer = scene->mainLayer();
        // Holds the layer itself, because a call-back could take it out of the scene while it is
        // still in use here.
        std::shared_ptr<Node> keep = layer ? layer->weak_from_this().lock() : nullptr;
        if (layer)
            layer->stepWillBegin(dt, paused);
        if (layer && layer->isAccelerometerEnabled() && (tilt || views::UIApplication::exists())) {
            const float x =
                tilt ? *tilt : views::UIApplication::sharedApplication().events().tiltX(dt);
            // Length of the current run of equal readings: after some other value, 0.2, 0.2, 0.3
            // count 1, 2, 1. It goes on counting while paused.
            framesTiltHeld_ = x == lastTilt_ ? framesTiltHeld_ + 1 : 1;
            lastTilt_ = x;
            layer->accelerometerDidAccelerate({x, 0, -1});
        }
    }
    if (paused)
        return;
    // Scheduled calls come before actions; an action they start is still fresh, so it first moves
    // in the next step.
    scheduler_.update(dt);
    actions_.update(dt);
}

double Director::secondsUntilNextFrame() const {
    // Asked before the pause, so a waiting scene is swapped in even while paused.
    if (next_)
        return 0;
    if (isPaused())
        return std::numeric_limits<double>::infinity();
    const Layer* layer = runningLayer();
    if (layer && layer->takesEveryStep())
        return 0;  // its time goes in whole steps, each one seen
    if (layer && layer->isAccelerometerEnabled() && !tiltAtRest())
        return 0;  // the tilt is read every frame while it moves
    if (actions_.hasRunningActions())
        return 0;
    return scheduler_.secondsUntilNextCall();
}

bool Director::tiltAtRest() const {
    // Half a second of one reading lets any smoothing of it settle; after that only an event
    // (a key, a pad's stick) can change the tilt, and an event wakes the frame loop.
    constexpr int kSettleFrames = 30;
    return framesTiltHeld_ >= kSettleFrames && views::UIApplication::exists() &&
           views::UIApplication::sharedApplication().events().tiltHoldsStill();
}

void Director::frameLoopSlept(double seconds) {
    const Layer* layer = runningLayer();
    // Paused time must not bring scheduled calls closer, and a layer that takes every step gets
    // its time only through steps.
    if (!isPaused() && !(layer && layer->takesEveryStep()))
        scheduler_.countIdleTime(seconds);
}

void Director::frameDidDraw(platform::Renderer& renderer) {
    if (!isPaused())
        return;
    renderer.fillRect(makeRect(0, 0, kWinWidth, kWinHeight), {0, 0, 0, 150});
    // The texts are rendered once and kept until the pixel scale changes, which would leave them
    // blurred or missized.
    if (!pausedText_ || pausedTextScale_ != renderer.pixelScale()) {
        pausedTextScale_ = renderer.pixelScale();
        pausedText_ =
            fonts().renderText(renderer, "Paused", "TrebuchetMS-Bold", 34, {255, 214, 98, 255});
        goOnText_ = fonts().renderText(renderer, "P, Pause or a click goes on", "TrebuchetMS-Bold",
                                       15, {255, 255, 255, 255});
    }
    // Across the middle of the screen, its top at y.
    auto centred = [&](const platform::Texture& text, float y) {
        const Size size = text.pointSize();
        renderer.drawTexture(text,
                             makeRect(0, 0, float(text.pixelWidth()), float(text.pixelHeight())),
                             makeRect((kWinWidth - size.width) / 2, y, size.width, size.height));
    };
    if (!pausedText_)
        return;
    const Size paused = pausedText_->pointSize();
    centred(*pausedText_, (kWinHeight - paused.height) / 2);
    // The second line starts 8 points below the first: with a title 40 points tall, the title's
    // top is 20 above the middle and this line's top 28 below it.
    if (heldByPlayer_ && goOnText_)
        centred(*goOnText_, (kWinHeight + paused.height) / 2 + 8);
}

void Director::dispatchTouches(int phase, const std::vector<views::UITouch>& touches) {
    std::shared_ptr<Scene> scene = running_;  // a handler may replace the scene
    Layer* layer = scene ? scene->mainLayer() : nullptr;
    if (!layer || !layer->isTouchEnabled())
        return;
    // The scene pointer alone would not save a layer that its own handler removes from the scene.
    std::shared_ptr<Node> keep = layer->weak_from_this().lock();
    // A number matching none of the four phases reaches no handler.
    switch (static_cast<views::UITouch::Phase>(phase)) {
        case views::UITouch::Phase::Began:
            layer->touchesBegan(touches);
            break;
        case views::UITouch::Phase::Moved:
            layer->touchesMoved(touches);
            break;
        case views::UITouch::Phase::Ended:
            layer->touchesEnded(touches);
            break;
        case views::UITouch::Phase::Cancelled:
            layer->touchesCancelled(touches);
            break;
    }
}

}  // namespace engine
