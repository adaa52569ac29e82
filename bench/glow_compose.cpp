// The glow pass alone: the lights of a burst summed and added to a 320 x 480 software surface,
// as the race's explosions draw them.
//
//   bench/glow_compose
//
// TwoFireballs is the race's worst frame (two crash fireballs of large growing particles
// overlapping over most of the screen, drawn in one go), HitBurst a bullet's hit (a crowd of
// small sparks).
// The cost per compose does not depend on what lies beneath, so the surface is never reset;
// under callgrind, --iterations=N and --toggle-collect='platform::composeGlows*' give the
// instructions of N.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/glow.h"
#include "platform/sdl_handles.h"

namespace {

using platform::Glow;

constexpr int kWidth = 320;
constexpr int kHeight = 480;

// xorshift32, a fixed burst every run.
float nextUnit(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s >> 8) / float(1u << 24);
}

/// count particles of an emitter at centre (pixels) scattered over spread pixels, each at an
/// age between the given fractions of its life: growing from nothing to biggest and from
/// yellow-white through orange to a fading dark red, as the race's emitters draw them.
void addBurst(std::vector<Glow>& glows, std::uint32_t seed, platform::Point centre, int count,
              float spread, float biggest, float strength, float youngest, float oldest) {
    for (int i = 0; i < count; ++i) {
        const float angle = nextUnit(seed) * 6.2831853f;
        const float r = spread * std::sqrt(nextUnit(seed));
        const float u = youngest + (oldest - youngest) * nextUnit(seed);
        auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
        platform::Color4B c{255, 255, 255, 255};
        float alpha = strength;
        if (u < 0.35f) {
            const float k = u / 0.35f;
            c = {255, std::uint8_t(lerp(240, 110, k)), std::uint8_t(lerp(170, 20, k)), 0};
        } else {
            const float k = (u - 0.35f) / 0.65f;
            c = {std::uint8_t(lerp(255, 120, k)), std::uint8_t(lerp(110, 10, k)),
                 std::uint8_t(lerp(20, 0, k)), 0};
            alpha *= 1 - k;
        }
        c.a = std::uint8_t(alpha * 255);
        glows.push_back(
            {{centre.x + std::cos(angle) * r, centre.y + std::sin(angle) * r}, biggest * u, c});
    }
}

// Two crash fireballs in full flow near the bottom left, as when the car hits a tyre and then
// the traffic: 38 particles each, of every age, growing to 350 pixels.
std::vector<Glow> twoFireballs() {
    std::vector<Glow> glows;
    addBurst(glows, 7, {120, 380}, 38, 54.5f, 350, 0.77f, 0, 1);
    addBurst(glows, 11, {30, 360}, 38, 54.5f, 350, 0.77f, 0, 1);
    return glows;
}

// A bullet's hit: 350 sparks growing to 80 pixels.
std::vector<Glow> hitBurst() {
    std::vector<Glow> glows;
    addBurst(glows, 5, {160, 200}, 350, 14, 80, 0.26f, 0, 1);
    return glows;
}

platform::SurfacePtr target() {
    platform::SurfacePtr s(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) {
        std::fprintf(stderr, "glow_compose: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 40, 44, 48));  // the road's grey
    return s;
}

void compose(benchmark::State& state, const std::vector<Glow>& glows) {
    platform::SurfacePtr surface = target();
    const SDL_Rect clip{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        platform::composeGlows(*surface, glows, clip);
        benchmark::DoNotOptimize(surface->pixels);
        benchmark::ClobberMemory();
    }
    state.counters["lights"] = double(glows.size());
}

}  // namespace

int main(int argc, char** argv) {
    // --iterations=N runs each exactly N times: instruction counts under callgrind.
    long iterations = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--iterations=", 13) == 0)
            iterations = std::strtol(argv[i] + 13, nullptr, 10);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    for (auto* b : {benchmark::RegisterBenchmark("TwoFireballs", compose, twoFireballs()),
                    benchmark::RegisterBenchmark("HitBurst", compose, hitBurst())}) {
        if (iterations > 0)
            b->Iterations(iterations);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
