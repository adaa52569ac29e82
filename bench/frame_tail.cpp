// The slow frames of a run: runs the real game in this process with the binary's arguments
// (a recorded race with --timedemo, whose line it prints first), then prints
//   tail frames=N median_ms=M p99_ms=P max_ms=X p99_over_median=R
// of update + render per frame, so a goal on the tail can be set against the typical frame.
//
//   frame_tail --headless --timedemo --seed 1 --data-dir DIR --script bench/crash_race.script

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/vantrelAppDelegate.h"
#include "automation/script_runner.h"
#include "views/ui_application.h"

namespace {

/// The script runner, and at exit (the application still up) the tail of its frame costs.
class TailHook final : public views::ApplicationHook {
public:
    explicit TailHook(std::unique_ptr<views::ApplicationHook> runner)
        : runner_(std::move(runner)) {}
    void frameWillBegin(views::UIApplication& app) override { runner_->frameWillBegin(app); }
    void applicationWillExit(views::UIApplication& app, int status) override {
        runner_->applicationWillExit(app, status);
        const auto& costs = app.frameCosts();
        const double median = automation::frameCostQuantile(costs, 0.5) * 1000;
        const double p99 = automation::frameCostQuantile(costs, 0.99) * 1000;
        std::printf("tail frames=%zu median_ms=%.3f p99_ms=%.3f max_ms=%.3f p99_over_median=%.2f\n",
                    costs.size(), median, p99, automation::frameCostQuantile(costs, 1.0) * 1000,
                    median > 0 ? p99 / median : 0.0);
        // The slowest frames by number (frame 1 is the first after the launch), to find them.
        std::vector<std::size_t> order(costs.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const std::size_t shown = std::min<std::size_t>(order.size(), 12);
        std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(shown), order.end(),
                          [&](std::size_t a, std::size_t b) { return costs[a] > costs[b]; });
        std::fprintf(stderr, "slowest frames:");
        for (std::size_t i = 0; i < shown; ++i)
            std::fprintf(stderr, " %zu (%.2f ms)", order[i] + 1, costs[order[i]] * 1000);
        std::fprintf(stderr, "\n");
        std::fflush(stdout);
    }

private:
    std::unique_ptr<views::ApplicationHook> runner_;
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
