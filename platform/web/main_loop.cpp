#include "platform/main_loop.h"

#include <SDL.h>
#include <emscripten.h>

#include "platform/web/page.h"

namespace platform {

namespace {

// A frame may start this much before its clock's sleep ends: animation frames come at the
// display's pace, not exactly when a frame's interval is over.
constexpr double kFrameSlack = 0.004;
// A sleep longer than this is a hold (the launch's): input arriving meanwhile is dropped.
constexpr double kHoldSeconds = 0.1;

struct Loop {
    const Clock* clock = nullptr;
    std::function<bool()> frame;
    std::function<void()> finished;
    double idleUntil = 0;  // nothing moves: no frame before this unless an event comes
    bool inFrame = false;  // a frame is running
    bool drawn = false;    // the first frame has been shown
    bool ended = false;
};

/// The page's one game loop: the browser calls back into it by name (page events) as well
/// as on every animation frame.
Loop& pageLoop() {
    static Loop loop;
    return loop;
}

void dropInput() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
    SDL_FlushEvents(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP);
}

/// Runs one frame now; ends the loop when it was the last.
void runFrame(Loop& loop) {
    loop.inFrame = true;
    const bool more = loop.frame();
    loop.inFrame = false;
    if (!loop.drawn) {
        loop.drawn = true;
        page::firstFrameShown();
    }
    if (!more && !loop.ended) {
        loop.ended = true;
        emscripten_cancel_main_loop();
        loop.finished();
        page::gameEnded();
    }
}

void animationFrame() {
    Loop& loop = pageLoop();
    if (loop.ended || loop.inFrame)
        return;
    const double wait = loop.clock->resumesAt() - loop.clock->now();
    if (wait > kFrameSlack) {
        if (!loop.drawn || wait > kHoldSeconds)
            dropInput();
        return;
    }
    if (loop.idleUntil > 0) {
        if (loop.clock->now() < loop.idleUntil &&
            SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE) {
            return;
        }
        loop.idleUntil = 0;
    }
    runFrame(loop);
}

}  // namespace

bool waitForEvents(double seconds) {
    Loop& loop = pageLoop();
    if (loop.clock != nullptr && seconds > 0)
        loop.idleUntil = loop.clock->now() + seconds;
    return true;
}

void runMainLoop(const Clock& clock, std::function<bool()> frame, std::function<void()> finished) {
    Loop& loop = pageLoop();
    loop.clock = &clock;
    loop.frame = std::move(frame);
    loop.finished = std::move(finished);
    page::launched();
    // 0: on the browser's animation frame. true: never return here, keeping the caller's
    // locals (the application) alive for the frames to come.
    emscripten_set_main_loop(animationFrame, 0, true);
}

namespace page {

void lifeCycle(LifeCycle event) {
    Loop& loop = pageLoop();
    SDL_Event sdl{};
    if (event == LifeCycle::Closing) {
        sdl.type = SDL_QUIT;
    } else {
        sdl.type = SDL_WINDOWEVENT;
        sdl.window.event =
            event == LifeCycle::Hidden ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    }
    SDL_PushEvent(&sdl);
    // A hidden or closing page gets no more animation frames: the game hears of it now. (In
    // the launch hold it hears when the hold is over; a closing page cannot wait.)
    if (event == LifeCycle::Shown || loop.ended || loop.inFrame || !loop.frame)
        return;
    if (event == LifeCycle::Hidden && !loop.drawn)
        return;
    runFrame(loop);
}

}  // namespace page

}  // namespace platform
