#pragma once
// The per-frame figures of a run so far, as --timedemo prints them and the browser page reads
// them: worked out here only.

#include <vector>

#include "views/ui_application.h"

namespace automation {

struct FrameFigures {
    long long frames = 0;
    double updateMs = 0;  // mean wall-clock milliseconds a frame in the observers' updates
    double renderMs = 0;  // and in drawing + presenting
    double p99Ms = 0;     // of update + render per frame, from the costs the application keeps
    double maxMs = 0;     // (0 while it keeps none)
};

FrameFigures frameFigures(const views::UIApplication& app);

/// The nearest-rank quantile q (0 < q <= 1) of per-frame costs; 0 for none.
double frameCostQuantile(std::vector<float> costs, double q);

}  // namespace automation
