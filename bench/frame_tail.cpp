// The slow frames of a run: runs the real game in this process with the binary's arguments
// (a recorded race with --timedemo, whose line it prints first), then prints
//   tail frames=N median_ms=M p99_ms=P max_ms=X p99_over_median=R
//        cpu_median_ms=M cpu_p99_ms=P cpu_max_ms=X cpu_p99_over_median=R
//        burst_frames=N burst_cpu_median_ms=M burst_cpu_p99_ms=P burst_p99_over_median=R
//        burst_extra_ms=E calm_cpu_p99_ms=P calm_p99_over_median=R
// (one line): first of update + render per frame in wall-clock time, as the timedemo counts
// it, then of the processor time the game's thread spent on each whole frame. On a busy
// machine the wall-clock tail is mostly the moments the system gave the processor to someone
// else (steps of a few milliseconds); the processor time is the frame's own cost. Then the
// frames that drew particles of an explosion: their p99 against the median of all frames, and
// what their median costs over it. Last, the other frames' p99 against the same median: the
// tail the race has without explosions.
// The slowest frames by number go to standard error. With VANTREL_FRAME_COSTS=FILE set, each
// frame's processor milliseconds and whether it drew an explosion (1 or 0) go to FILE, a line
// a frame: the race is the same every run, so the fastest of a few runs of each frame is its
// own cost without the machine's hiccups (scripts/bench.sh does that).
//
//   frame_tail --headless --timedemo --seed 1 --data-dir DIR --script bench/crash_race.script

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "automation/frame_figures.h"
#include "automation/script_runner.h"
#include "engine/director.h"
#include "engine/particle_sun.h"
#include "engine/scene.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Tail {
    double median, p99, max;
};

Tail tailOf(const std::vector<float>& costs) {
    return {automation::frameCostQuantile(costs, 0.5) * 1000,
            automation::frameCostQuantile(costs, 0.99) * 1000,
            automation::frameCostQuantile(costs, 1.0) * 1000};
}

/// Whether particles of a burst are alive anywhere under the node.
bool burning(const engine::Node& node) {
    if (node.kind() == engine::Node::Kind::Emitter &&
        static_cast<const engine::ParticleSun&>(node).particleCount() > 0)
        return true;
    for (const auto& child : node.children())
        if (burning(*child))
            return true;
    return false;
}

/// The script runner, the processor time of each frame (from one frame's start to the next),
/// and at exit (the application still up) the tails.
class TailHook final : public views::ApplicationHook {
public:
    explicit TailHook(std::unique_ptr<views::ApplicationHook> runner)
        : runner_(std::move(runner)) {}
    void frameWillBegin(views::UIApplication& app) override {
        const double now = threadSeconds();
        if (started_) {
            cpu_.push_back(static_cast<float>(now - last_));
            // Nothing has changed since the last frame drew: what shows now, it showed.
            engine::Scene* scene = engine::Director::hasSharedDirector()
                                       ? engine::Director::sharedDirector().runningScene()
                                       : nullptr;
            const bool fire = scene && burning(*scene);
            (fire ? burningCpu_ : calmCpu_).push_back(cpu_.back());
            burning_.push_back(fire);
        }
        started_ = true;
        last_ = now;
        runner_->frameWillBegin(app);
    }
    void applicationWillExit(views::UIApplication& app, int status) override {
        runner_->applicationWillExit(app, status);
        const auto& costs = app.frameCosts();
        const Tail wall = tailOf(costs), cpu = tailOf(cpu_), fire = tailOf(burningCpu_),
                   calm = tailOf(calmCpu_);
        std::printf(
            "tail frames=%zu median_ms=%.3f p99_ms=%.3f max_ms=%.3f p99_over_median=%.2f "
            "cpu_median_ms=%.3f cpu_p99_ms=%.3f cpu_max_ms=%.3f cpu_p99_over_median=%.2f "
            "burst_frames=%zu burst_cpu_median_ms=%.3f burst_cpu_p99_ms=%.3f "
            "burst_p99_over_median=%.2f burst_extra_ms=%.3f calm_cpu_p99_ms=%.3f "
            "calm_p99_over_median=%.2f\n",
            costs.size(), wall.median, wall.p99, wall.max,
            wall.median > 0 ? wall.p99 / wall.median : 0.0, cpu.median, cpu.p99, cpu.max,
            cpu.median > 0 ? cpu.p99 / cpu.median : 0.0, burningCpu_.size(), fire.median, fire.p99,
            cpu.median > 0 ? fire.p99 / cpu.median : 0.0, fire.median - cpu.median, calm.p99,
            cpu.median > 0 ? calm.p99 / cpu.median : 0.0);
        std::fflush(stdout);
        if (const char* file = std::getenv("VANTREL_FRAME_COSTS"))
            writeCosts(file);
        slowest("wall", costs);
        slowest("processor", cpu_);
    }

private:
    void writeCosts(const char* file) const {
        std::FILE* out = std::fopen(file, "w");
        if (!out) {
            std::fprintf(stderr, "frame_tail: cannot write %s\n", file);
            return;
        }
        for (std::size_t i = 0; i < cpu_.size(); ++i)
            std::fprintf(out, "%.4f %d\n", cpu_[i] * 1000, burning_[i] ? 1 : 0);
        std::fclose(out);
    }

    // Frame 1 is the first after the launch.
    static void slowest(const char* what, const std::vector<float>& costs) {
        std::vector<std::size_t> order(costs.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const std::size_t shown = std::min<std::size_t>(order.size(), 12);
        std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(shown), order.end(),
                          [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });
        std::fprintf(stderr, "slowest frames (%s):", what);
        for (std::size_t i = 0; i < shown; ++i)
            std::fprintf(stderr, " %zu (%.2f ms)", order[i] + 1, costs[order[i]] * 1000);
        std::fprintf(stderr, "\n");
    }

    std::unique_ptr<views::ApplicationHook> runner_;
    std::vector<float> cpu_;
    std::vector<float> burningCpu_;  // of the frames that drew particles
    std::vector<float> calmCpu_;     // of the others
    std::vector<bool> burning_;      // of each frame: it drew particles
    double last_ = 0;
    bool started_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    views::registerDelegateClass("vantrelAppDelegate",
                                 [] { return std::make_unique<vantrelAppDelegate>(); });
    views::registerApplicationHookFactory(
        [](const platform::LaunchOptions& options,
           std::string* error) -> std::unique_ptr<views::ApplicationHook> {
            auto runner = automation::makeScriptRunner(options, error);
            if (!runner)
                return nullptr;
            return std::make_unique<TailHook>(std::move(runner));
        });
    return views::UIApplicationMain(argc, argv, nullptr, "vantrelAppDelegate");
}
