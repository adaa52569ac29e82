// The machine's own jitter: the same fixed piece of work (alpha-blending a 320 x 480 frame of
// pixels three times, about as long as a race frame) timed 1,600 times. On a quiet machine
// its p99 is within a few per cent of its median; what it shows above that, every frame of
// the game gets too, whatever the frame's own cost.
//   steady_work        prints: steady median_ms=M p99_ms=P p99_over_median=R

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

int main() {
    constexpr std::size_t kPixels = 320 * 480;
    constexpr int kRuns = 1600;
    std::vector<std::uint32_t> source(kPixels), target(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) source[i] = std::uint32_t(i) * 2654435761u;
    std::vector<double> ms;
    ms.reserve(kRuns);
    std::uint32_t sink = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 3; ++pass) {
            for (std::size_t i = 0; i < kPixels; ++i) {
                const std::uint32_t s = source[i], d = target[i], a = s >> 24;
                target[i] = ((s & 0xff) * a + (d & 0xff) * (255 - a)) / 255 | (d & 0xffffff00u);
            }
        }
        sink += target[std::size_t(run) % kPixels];
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::size_t(double(ms.size() - 1) * 0.99)];
    std::printf("steady median_ms=%.3f p99_ms=%.3f p99_over_median=%.2f (%u)\n", median, p99,
                p99 / median, sink & 1u);
    return 0;
}
