// The game's frame against the bare cost of its pictures: runs the real game loop in this
// process (the same arguments as the binary, e.g. a recorded race with --timedemo), records
// every textured quad the renderer draws in a frame, and at the start of the next frame
// replays that frame with raw SDL calls (clear, SDL_RenderCopyF of the same SDL_Texture
// objects with the same rectangles, tint, blend and clip, present) on the same headless
// software renderer, timing it. What remains of the game's frame beyond the replay is the
// cost of the engine, the views and the game code.
//
//   race_replay --headless --timedemo --seed 1 --data-dir DIR --script bench/race.script
//
// Prints the game's own timedemo line, then one line:
//   replay frames=N draws_per_frame=D replay_ms=R game_ms=G ratio=G/R
// where game_ms is update + render per frame in this process (the recorder costs a little).

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "automation/script_runner.h"
#include "platform/renderer.h"
#include "vantrelAppDelegate.h"
#include "views/frame_observer.h"
#include "views/ui_application.h"

namespace {

struct Quad {
    SDL_Texture* texture;
    SDL_Rect source;
    SDL_FRect destination;
    platform::Color4B tint;
    platform::BlendMode blend;
    bool clipped;
    SDL_Rect clip;
};

/// Collects a frame's quads as the renderer reports them, with the SDL state they are drawn
/// under (the clip is set by then), and replays them when the next frame begins: then every
/// texture the frame drew is still alive, since nothing has run yet.
class Replayer final : public views::FrameObserver {
public:
    void record(SDL_Renderer* renderer, const platform::DrawCall& call) {
        if (call.clippedOut || call.texture == nullptr)
            return;
        const platform::Rect& s = call.source;
        const platform::Rect& d = call.destination;
        Quad quad{call.texture,
                  {int(std::lround(s.origin.x)), int(std::lround(s.origin.y)),
                   int(std::lround(s.size.width)), int(std::lround(s.size.height))},
                  {d.origin.x, d.origin.y, d.size.width, d.size.height},
                  call.tint,
                  call.blend,
                  SDL_RenderIsClipEnabled(renderer) == SDL_TRUE,
                  {}};
        if (quad.clipped)
            SDL_RenderGetClipRect(renderer, &quad.clip);
        frame_.push_back(quad);
    }

    void frameWillBegin() override {
        views::UIApplication& app = views::UIApplication::sharedApplication();
        if (!frame_.empty())
            replay(app.renderer().sdl());
        frame_.clear();
        gameSeconds_ = app.totalUpdateSeconds() + app.totalRenderSeconds();
        gameFrames_ = app.frame();
    }
    void frameUpdate(double) override {}

    void report() const {
        if (frames_ == 0) {
            std::printf("replay frames=0 (nothing was drawn)\n");
            return;
        }
        const double replayMs = replaySeconds_ * 1000 / double(frames_);
        const double gameMs = gameSeconds_ * 1000 / double(std::max<long long>(gameFrames_, 1));
        std::printf(
            "replay frames=%lld draws_per_frame=%.1f replay_ms=%.4f game_ms=%.4f ratio=%.3f\n",
            frames_, double(quads_) / double(frames_), replayMs, gameMs, gameMs / replayMs);
    }

private:
    void replay(SDL_Renderer* r) {
        const auto start = std::chrono::steady_clock::now();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_Texture* lastTexture = nullptr;
        platform::Color4B lastTint;
        platform::BlendMode lastBlend = platform::BlendMode::Alpha;
        bool clipped = false;
        SDL_Rect clip{};
        for (const Quad& q : frame_) {
            if (q.clipped != clipped || (q.clipped && !SDL_RectEquals(&q.clip, &clip))) {
                SDL_RenderSetClipRect(r, q.clipped ? &q.clip : nullptr);
                clipped = q.clipped;
                clip = q.clip;
            }
            if (q.texture != lastTexture || !(q.tint == lastTint) || q.blend != lastBlend) {
                SDL_SetTextureColorMod(q.texture, q.tint.r, q.tint.g, q.tint.b);
                SDL_SetTextureAlphaMod(q.texture, q.tint.a);
                SDL_SetTextureBlendMode(q.texture, q.blend == platform::BlendMode::Additive
                                                       ? SDL_BLENDMODE_ADD
                                                       : SDL_BLENDMODE_BLEND);
                lastTexture = q.texture;
                lastTint = q.tint;
                lastBlend = q.blend;
            }
            SDL_RenderCopyF(r, q.texture, &q.source, &q.destination);
        }
        if (clipped)
            SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderPresent(r);
        replaySeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames_;
        quads_ += frame_.size();
    }

    std::vector<Quad> frame_;
    double replaySeconds_ = 0;
    long long frames_ = 0;
    std::size_t quads_ = 0;
    double gameSeconds_ = 0;
    long long gameFrames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Replayer replayer;
    // The delegate is made once the application exists: the moment to start watching, before
    // the director (made by the launch) observes the frames.
    views::registerDelegateClass("vantrelAppDelegate", [&replayer] {
        views::UIApplication& app = views::UIApplication::sharedApplication();
        app.addFrameObserver(&replayer);
        platform::Renderer& renderer = app.renderer();
        renderer.setRecorder([&replayer, &renderer](const platform::DrawCall& c) {
            replayer.record(renderer.sdl(), c);
        });
        return std::make_unique<vantrelAppDelegate>();
    });
    automation::installScriptRunner();
    const int status = views::UIApplicationMain(argc, argv, nullptr, "vantrelAppDelegate");
    std::fflush(stdout);
    replayer.report();
    return status;
}
