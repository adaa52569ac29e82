/*
 * Works out a run's mean and worst frame costs from the totals and per-frame costs the application
 * keeps, in milliseconds.
 */
#include "automation/frame_figures.h"

#include <algorithm>
#include <cmath>

namespace automation {

FrameFigures frameFigures(const views::UIApplication& app) {
    FrameFigures figures;
    figures.frames = app.frame();
    const double perFrame = figures.frames > 0 ? 1000.0 / static_cast<double>(figures.frames) : 0.0;
    figures.updateMs = app.totalUpdateSeconds() * perFrame;
    figures.renderMs = app.totalRenderSeconds() * perFrame;
    figures.p99Ms = frameCostQuantile(app.frameCosts(), 0.99) * 1000;
    figures.maxMs = frameCostQuantile(app.frameCosts(), 1.0) * 1000;
    return figures;
}

// Takes the costs by value because nth_element reorders them.
double frameCostQuantile(std::vector<float> costs, double q) {
    if (costs.empty())
        return 0;
    // Ranks count from 1: for 150 costs and q 0.99, ceil(148.5) is rank 149, so index 148.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(costs.size())));
    const std::size_t at = std::clamp<std::size_t>(rank, 1, costs.size()) - 1;
    std::nth_element(costs.begin(), costs.begin() + static_cast<std::ptrdiff_t>(at), costs.end());
    return costs[at];
}

}  // namespace automation
