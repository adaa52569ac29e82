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
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "Classes/vantrelAppDelegate.h"
#include "automation/script_runner.h"
#include "platform/renderer.h"
#include "views/frame_observer.h"
#include "views/ui_application.h"

namespace {

using RenderCopyF = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);

RenderCopyF realRenderCopyF() {
    static const auto real = reinterpret_cast<RenderCopyF>(dlsym(RTLD_NEXT, "SDL_RenderCopyF"));
    return real;
}

struct Quad {
    SDL_Texture* texture;
    SDL_Rect source;
    SDL_FRect destination;
    platform::Color4B tint;
    platform::BlendMode blend;
    bool clipped;
    SDL_Rect clip;
};

/// Pairs each drawTexture the recorder reports with the SDL call that follows it (none when
/// the quad was clipped away), collects a frame's quads and replays them when the next frame
/// begins: then every texture the frame drew is still alive, since nothing has run yet.
class Replayer final : public views::FrameObserver {
public:
    void record(const platform::DrawCall& call) { pending_ = call; }

    void copied(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                const SDL_FRect* destination) {
        if (!pending_ || !texture || !source || !destination)
            return;
        Quad quad{texture, *source, *destination, pending_->tint, pending_->blend, false, {}};
        quad.clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        if (quad.clipped)
            SDL_RenderGetClipRect(renderer, &quad.clip);
        frame_.push_back(quad);
        pending_.reset();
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
        const RenderCopyF copy = realRenderCopyF();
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
            copy(r, q.texture, &q.source, &q.destination);
        }
        if (clipped)
            SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderPresent(r);
        replaySeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames_;
        quads_ += frame_.size();
    }

    std::optional<platform::DrawCall> pending_;
    std::vector<Quad> frame_;
    double replaySeconds_ = 0;
    long long frames_ = 0;
    std::size_t quads_ = 0;
    double gameSeconds_ = 0;
    long long gameFrames_ = 0;
};

Replayer* gReplayer = nullptr;

}  // namespace

// Stands in for SDL's own for the calls this program makes (the platform library is linked
// in statically), so each copy is seen with its SDL_Texture; forwards to SDL's.
extern "C" int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                               const SDL_FRect* destination) {
    if (gReplayer)
        gReplayer->copied(renderer, texture, source, destination);
    return realRenderCopyF()(renderer, texture, source, destination);
}

int main(int argc, char** argv) {
    if (!realRenderCopyF()) {
        std::fprintf(stderr, "race_replay: SDL_RenderCopyF not found\n");
        return 1;
    }
    Replayer replayer;
    gReplayer = &replayer;
    // The delegate is made once the application exists: the moment to start watching, before
    // the director (made by the launch) observes the frames.
    views::registerDelegateClass("vantrelAppDelegate", [&replayer] {
        views::UIApplication& app = views::UIApplication::sharedApplication();
        app.addFrameObserver(&replayer);
        app.renderer().setRecorder(
            [&replayer](const platform::DrawCall& c) { replayer.record(c); });
        return std::make_unique<vantrelAppDelegate>();
    });
    automation::installScriptRunner();
    const int status = views::UIApplicationMain(argc, argv, nullptr, "vantrelAppDelegate");
    gReplayer = nullptr;
    std::fflush(stdout);
    replayer.report();
    return status;
}
