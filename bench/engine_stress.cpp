// The engine under the load of a race gone on for ever: thousands of sprites sliding down
// the screen (a move-to and a call-back that removes the sprite with clean-up and launches a
// new one, as the race's slides do), interval timers shorter than a frame, at the durations
// of level 1 and of level 15 (every duration x 0.7^14, so slides last a few frames and the
// scroll timer's interval is 6.8 ms). Each frame is the application's: begin, update by 1/60 s,
// clear, draw the scene, present, on the headless software renderer.
//
//   engine_stress            prints, per level, one line per sprite count and a linear fit:
//   stress level=L sprites=N update_us=U draw_us=D frame_us=F timer_fires_per_frame=T
//   fit level=L slope_us_per_1000=S intercept_us=I r2=R growth=G
// growth is the cost per sprite at the largest count over that at the smallest (1: linear).
// engine_stress LEVEL SPRITES measures one case only (for a profiler).

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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

const char* const kImages[] = {"car2.png",  "car5.png", "car8.png",
                               "car11.png", "tyre.png", "road_stroke_2.png"};
// The race's slide times (first pair, strips, right band, left band) and timer intervals
// (scroll step, traffic), at level 1.
const double kSlideTimes[] = {1.3, 2.2, 10, 12};
const double kTimerIntervals[] = {1.0, 2.5, 0.35, 0.6, 0.1};

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

/// A layer holding n sliding sprites: each slide ends in a call-back that removes the sprite
/// and launches a new one at the top, so the count stays n.
class StressLayer : public engine::Layer {
public:
    StressLayer(int n, double scale) : scale_(scale) {
        for (int i = 0; i < n; ++i) launch(true);
        int k = 0;
        for (double interval : kTimerIntervals) {
            for (int copy = 0; copy < 4; ++copy)
                schedule("timer" + std::to_string(k++), interval * scale_,
                         [this](float) { ++timerFires; });
        }
    }

    long long timerFires = 0;

private:
    float next() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return float(seed_ >> 8) / float(1u << 24);
    }

    void launch(bool anywhere) {
        auto sprite = engine::Sprite::create(kImages[seed_ % 6]);
        const float x = 20 + next() * 280;
        const float y = anywhere ? next() * 520 : 520;
        sprite->setPosition({x, y});
        const double full = kSlideTimes[seed_ % 4] * scale_ * (0.5 + next());
        const double time = full * (y + 40) / 560;
        sprite->runAction(engine::Sequence::create(
            {engine::MoveTo::create(float(time), {x, -40}),
             engine::CallFuncN::create([this](engine::Node* node) { finished(node); })}));
        addChild(sprite);
    }

    void finished(engine::Node* node) {
        removeChild(node, true);
        launch(false);
    }

    double scale_;
    std::uint32_t seed_ = 12345;
};

struct Sample {
    int sprites;
    double updateUs, drawUs, frameUs, timerFiresPerFrame;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Sample measure(World& world, int n, double scale) {
    engine::Director& director = engine::Director::sharedDirector();
    auto scene = engine::Scene::create();
    auto layer = std::make_shared<StressLayer>(n, scale);
    scene->addChild(layer);
    if (director.runningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);

    platform::Renderer& renderer = world.display->renderer();
    std::vector<double> update, draw, frame;
    const int warmup = 30;
    const int frames = std::max(60, 240 * 1000 / std::max(n, 1000));
    long long firesBefore = 0;
    for (int i = 0; i < warmup + frames; ++i) {
        if (i == warmup)
            firesBefore = layer->timerFires;
        const auto t0 = std::chrono::steady_clock::now();
        director.frameWillBegin();
        director.frameUpdate(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        world.display->beginFrame();
        scene->visit(renderer, {0, 0});
        world.display->present();
        const auto t2 = std::chrono::steady_clock::now();
        if (i >= warmup) {
            update.push_back(seconds(t1 - t0) * 1e6);
            draw.push_back(seconds(t2 - t1) * 1e6);
            frame.push_back(seconds(t2 - t0) * 1e6);
        }
    }
    return {n, median(update), median(draw), median(frame),
            double(layer->timerFires - firesBefore) / frames};
}

void fit(int level, const std::vector<Sample>& samples) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double m = double(samples.size());
    for (const Sample& s : samples) {
        const double x = s.sprites / 1000.0;
        sx += x;
        sy += s.frameUs;
        sxx += x * x;
        sxy += x * s.frameUs;
    }
    const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / m;
    double ssRes = 0, ssTot = 0;
    for (const Sample& s : samples) {
        const double predicted = intercept + slope * s.sprites / 1000.0;
        ssRes += (s.frameUs - predicted) * (s.frameUs - predicted);
        ssTot += (s.frameUs - sy / m) * (s.frameUs - sy / m);
    }
    const Sample& small = samples.front();
    const Sample& large = samples.back();
    const double growth = (large.frameUs / large.sprites) / (small.frameUs / small.sprites);
    std::printf("fit level=%d slope_us_per_1000=%.1f intercept_us=%.1f r2=%.4f growth=%.3f\n",
                level, slope, intercept, 1 - ssRes / ssTot, growth);
}

}  // namespace

int main(int argc, char** argv) {
    World world("engine_stress");
    // engine_stress LEVEL SPRITES: one measurement only (for a profiler).
    if (argc == 3) {
        const Sample s = measure(world, std::atoi(argv[2]), std::pow(0.7, std::atoi(argv[1]) - 1));
        std::printf("stress level=%s sprites=%d update_us=%.1f draw_us=%.1f frame_us=%.1f\n",
                    argv[1], s.sprites, s.updateUs, s.drawUs, s.frameUs);
        return 0;
    }
    for (int level : {1, 15}) {
        const double scale = std::pow(0.7, level - 1);
        std::vector<Sample> samples;
        for (int n : {500, 1000, 2000, 4000, 8000}) {
            const Sample s = measure(world, n, scale);
            std::printf(
                "stress level=%d sprites=%d update_us=%.1f draw_us=%.1f frame_us=%.1f "
                "timer_fires_per_frame=%.2f\n",
                level, s.sprites, s.updateUs, s.drawUs, s.frameUs, s.timerFiresPerFrame);
            std::fflush(stdout);
            samples.push_back(s);
        }
        fit(level, samples);
    }
    return 0;
}
