// The engine's frame against a raw SDL loop: N sprites of a few textures sliding down the
// screen (move-to then a call-back that starts the next slide, as the race does), updated
// and drawn with the software renderer on the headless 320 x 480 surface. The raw loop moves
// the same textures by the same amount and draws them with SDL_RenderCopyF.
//
//   bench/engine_sprites --benchmark_counters_tabular=true
//
// EngineVsRaw/300 reports both costs per frame and their ratio (the goal is <= 1.25);
// EngineFrame/N and RawFrame/N show how each grows with the number of sprites.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "platform/display.h"
#include "platform/fonts.h"

namespace {

using bench::kFrame;
using bench::World;

const char* const kImages[] = {"car2.png", "car3.png", "car4.png", "car5.png", "tyre.png"};

// A fixed pseudo-random layout, the same for both loops.
struct Slot {
    int image;
    float x, y, speed;  // speed in points per second, downwards
};

std::vector<Slot> layout(int n) {
    std::vector<Slot> slots;
    std::uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    };
    for (int i = 0; i < n; ++i)
        slots.push_back({i % 5, 20 + next() * 280, 40 + next() * 400, 60 + next() * 140});
    return slots;
}

// Slides a sprite from its place to below the screen, then starts it again at the top.
void slide(engine::Node* node, float speed) {
    const engine::Point p = node->position();
    const float seconds = (p.y + 40) / speed;
    node->runAction(engine::Sequence::create({engine::MoveTo::create(seconds, {p.x, -40}),
                                              engine::CallFuncN::create([speed](engine::Node* n) {
                                                  n->setPosition({n->position().x, 520});
                                                  slide(n, speed);
                                              })}));
}

class EngineScene {
public:
    explicit EngineScene(int n) {
        auto& director = engine::Director::sharedDirector();
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        scene->addChild(layer);
        for (const Slot& s : layout(n)) {
            auto sprite = engine::Sprite::create(kImages[s.image]);
            sprite->setPosition({s.x, s.y});
            layer->addChild(sprite);
            slide(sprite.get(), s.speed);
        }
        director.runWithScene(scene);
        scene_ = scene.get();
    }
    void frame(platform::Display& display) {
        auto& director = engine::Director::sharedDirector();
        director.frameWillBegin();
        director.frameUpdate(kFrame);
        display.beginFrame();
        scene_->visit(director.renderer(), {0, 0});
        director.renderer().flush();
    }

private:
    engine::Scene* scene_;
};

class RawScene {
public:
    RawScene(int n, platform::Renderer& renderer) : sdl_(renderer.sdl()), slots_(layout(n)) {
        for (const char* name : kImages) {
            auto t = engine::Director::sharedDirector().textureCache().addImage(name);
            SDL_SetTextureBlendMode(t->sdl(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t->sdl(), 255, 255, 255);
            SDL_SetTextureAlphaMod(t->sdl(), 255);
            textures_.push_back(std::move(t));
        }
    }
    void frame(platform::Display& display) {
        for (Slot& s : slots_) {
            s.y -= s.speed * float(kFrame);
            if (s.y < -40)
                s.y = 520;
        }
        display.beginFrame();
        for (const Slot& s : slots_) {
            const platform::Texture& t = *textures_[std::size_t(s.image)];
            const SDL_Rect src{0, 0, t.pixelWidth(), t.pixelHeight()};
            const float w = float(t.pixelWidth()), h = float(t.pixelHeight());
            const SDL_FRect dst{s.x - w / 2, 480 - (s.y + h / 2), w, h};
            SDL_RenderCopyF(sdl_, t.sdl(), &src, &dst);
        }
        SDL_RenderFlush(sdl_);
    }

private:
    SDL_Renderer* sdl_;
    std::vector<Slot> slots_;
    std::vector<std::shared_ptr<platform::Texture>> textures_;
};

// Draws the scene's frames for the benchmark, which runs it with state.range(0) sprites, and
// reports the cost per sprite.
template <class S>
void frames(benchmark::State& state, World& world, S& scene) {
    for (auto _ : state) scene.frame(*world.display);
    state.SetComplexityN(state.range(0));
    state.counters["ns_per_sprite"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EngineFrame(benchmark::State& state) {
    World world("engine_sprites");
    EngineScene scene(int(state.range(0)));
    frames(state, world, scene);
}

void RawFrame(benchmark::State& state) {
    World world("engine_sprites");
    RawScene scene(int(state.range(0)), world.display->renderer());
    frames(state, world, scene);
}

// The sprite counts each loop is measured at, and how its cost is expected to grow.
void spriteCounts(benchmark::internal::Benchmark* b) {
    for (int n : {300, 500, 1000, 2000, 4000}) b->Arg(n);
    b->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}

// Both loops in one run, frame after frame, so the ratio sees the same machine state.
void EngineVsRaw(benchmark::State& state) {
    World world("engine_sprites");
    const int n = int(state.range(0));
    EngineScene engineScene(n);
    RawScene rawScene(n, world.display->renderer());
    using Clock = std::chrono::steady_clock;
    double engineNs = 0, rawNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engineScene.frame(*world.display);
        const auto t1 = Clock::now();
        rawScene.frame(*world.display);
        const auto t2 = Clock::now();
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double frames = double(state.iterations());
    state.counters["engine_ns_per_frame"] = engineNs / frames;
    state.counters["raw_ns_per_frame"] = rawNs / frames;
    state.counters["ratio"] = rawNs > 0 ? engineNs / rawNs : 0;
}

}  // namespace

BENCHMARK(EngineVsRaw)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineFrame)->Apply(spriteCounts);
BENCHMARK(RawFrame)->Apply(spriteCounts);

BENCHMARK_MAIN();
