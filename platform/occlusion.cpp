#include "platform/occlusion.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform {

namespace {

// Full-screen layers (road, roadside strips, panels) are what hide things; a handful of the
// biggest catch them.
constexpr std::size_t kCovers = 8;

long long area(const PixelRect& r) {
    return static_cast<long long>(r.x1 - r.x0) * static_cast<long long>(r.y1 - r.y0);
}

}  // namespace

std::vector<bool> hiddenDraws(const std::vector<DrawExtent>& draws) {
    std::vector<bool> hidden(draws.size(), false);
    std::array<PixelRect, kCovers> covers{};
    std::size_t count = 0;
    // From the last draw back: each is hidden when something drawn after it covers its reach.
    for (std::size_t i = draws.size(); i-- > 0;) {
        const DrawExtent& d = draws[i];
        if (d.reach.empty())
            continue;
        if (std::any_of(covers.begin(), covers.begin() + std::ptrdiff_t(count),
                        [&](const PixelRect& c) { return c.contains(d.reach); })) {
            hidden[i] = true;
            continue;
        }
        if (!d.hides)
            continue;
        if (count < kCovers) {
            covers[count++] = d.reach;
            continue;
        }
        auto smallest = std::min_element(
            covers.begin(), covers.end(),
            [](const PixelRect& a, const PixelRect& b) { return area(a) < area(b); });
        if (area(*smallest) < area(d.reach))
            *smallest = d.reach;
    }
    return hidden;
}

}  // namespace platform
