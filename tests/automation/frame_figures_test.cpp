// The timedemo's p99 and max are nearest-rank quantiles of the frames' costs: the smallest cost
// that at least q of the frames do not exceed, whatever order the frames came in.

#include <gtest/gtest.h>

#include <vector>

#include "automation/frame_figures.h"

namespace {

TEST(FrameFigures, QuantilesAreNearestRank) {
    const std::vector<float> five{5, 1, 4, 2, 3};
    std::vector<float> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(float(i));
    hundred[0] = 1000;  // one slow frame among a hundred
    struct Case {
        const char* name;
        std::vector<float> costs;
        double q;
        float expected;
    } const cases[] = {
        {"no frames", {}, 0.99, 0},
        {"one frame", {7}, 0.5, 7},
        {"a fifth is one frame", five, 0.2, 1},
        {"just past a fifth takes the second", five, 0.21, 2},
        {"the median", five, 0.5, 3},
        {"p99 of five is the slowest", five, 0.99, 5},
        {"the max", five, 1.0, 5},
        {"p99 of a hundred leaves the slowest out", hundred, 0.99, 99},
        {"the max of a hundred is the slowest", hundred, 1.0, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(automation::frameCostQuantile(c.costs, c.q), c.expected) << c.name;
}

}  // namespace
