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
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "platform/display.h"
#include "platform/fonts.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
const char* const kImages[] = {"car2.png", "car3.png", "car4.png", "car5.png", "tyre.png"};

std::filesystem::path resources() {
    if (const char* env = std::getenv("VANTREL_RESOURCES"))
        return env;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources";
}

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

// The headless display, fonts and a director, made once per benchmark run.
class World {
public:
    World() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::DisplayOptions options;
        options.headless = true;
        options.vsync = false;
        std::string error;
        display = platform::Display::open(options, &error);
        if (!display) {
            std::fprintf(stderr, "engine_sprites: %s\n", error.c_str());
            std::exit(1);
        }
        fonts = std::make_unique<platform::FontLibrary>();
        engine::Director::setServices({&display->renderer(), fonts.get(), resources()});
    }
    ~World() {
        engine::Director::purgeSharedDirector();
        fonts.reset();
        display.reset();
    }
    std::unique_ptr<platform::Display> display;
    std::unique_ptr<platform::FontLibrary> fonts;
};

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
        SDL_RenderFlush(director.renderer().sdl());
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

void EngineFrame(benchmark::State& state) {
    World world;
    EngineScene scene(int(state.range(0)));
    for (auto _ : state) scene.frame(*world.display);
    state.SetComplexityN(state.range(0));
    state.counters["ns_per_sprite"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RawFrame(benchmark::State& state) {
    World world;
    RawScene scene(int(state.range(0)), world.display->renderer());
    for (auto _ : state) scene.frame(*world.display);
    state.SetComplexityN(state.range(0));
    state.counters["ns_per_sprite"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Both loops in one run, frame after frame, so the ratio sees the same machine state.
void EngineVsRaw(benchmark::State& state) {
    World world;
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
BENCHMARK(EngineFrame)
    ->Arg(300)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RawFrame)
    ->Arg(300)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
