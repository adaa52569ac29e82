#include "platform/glow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace platform {

namespace {

// The grid is as fine as a twenty-fourth of the biggest light, and never coarser than 8
// pixels: a light then spans at least a few nodes and its round shape survives.
constexpr float kNodesPerBiggestLight = 24;
constexpr int kCoarsestStep = 8;
// A light smaller than this many nodes across is not sampled but lands whole on the nodes
// around its centre.
constexpr float kSmallestSampledRadius = 1.5f;
// The integral of the falloff over a disc of radius 1 is 0.3 pi.
constexpr float kFalloffIntegral = 0.3f * std::numbers::pi_v<float>;
// Node values beyond this are white whatever lies beneath; the cap keeps the fixed-point
// interpolation inside 32 bits.
constexpr float kBrightest = 1023;

}  // namespace

float glowFalloff(float r) {
    if (r <= 0)
        return 1;
    if (r >= 1)
        return 0;
    return 1 - r * r * (3 - 2 * r);
}

void composeGlows(SDL_Surface& target, const std::vector<Glow>& glows, const SDL_Rect& clipIn) {
    if (glows.empty() || target.format->BytesPerPixel != 4)
        return;
    const SDL_Rect bounds{0, 0, target.w, target.h};
    SDL_Rect clip;
    if (SDL_IntersectRect(&clipIn, &bounds, &clip) != SDL_TRUE)
        return;

    // The burst's extent in pixels and its biggest light.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    float biggest = 0;
    for (const Glow& g : glows) {
        if (!(g.diameter > 0) || g.colour.a == 0)
            continue;
        const float r = g.diameter / 2;
        minX = std::min(minX, g.centre.x - r);
        maxX = std::max(maxX, g.centre.x + r);
        minY = std::min(minY, g.centre.y - r);
        maxY = std::max(maxY, g.centre.y + r);
        biggest = std::max(biggest, g.diameter);
    }
    if (biggest <= 0)
        return;
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(clip.y, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1)
        return;

    // Node (i, j) stands at the centre of pixel (x0 + i step, y0 + j step); one more node
    // than the pixels need on each axis, for the interpolation at the far edge.
    const int step =
        std::clamp(static_cast<int>(biggest / kNodesPerBiggestLight), 1, kCoarsestStep);
    const int gw = (x1 - 1 - x0) / step + 2;
    const int gh = (y1 - 1 - y0) / step + 2;
    std::vector<float> grid(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh) * 3, 0);
    auto add = [&](int i, int j, float r, float g, float b) {
        if (i < 0 || j < 0 || i >= gw || j >= gh)
            return;
        float* n = &grid[(static_cast<std::size_t>(j) * gw + i) * 3];
        n[0] += r;
        n[1] += g;
        n[2] += b;
    };
    const float fstep = static_cast<float>(step);
    for (const Glow& g : glows) {
        if (!(g.diameter > 0) || g.colour.a == 0)
            continue;
        const float strength = g.colour.a / 255.0f;
        const float cr = g.colour.r * strength, cg = g.colour.g * strength,
                    cb = g.colour.b * strength;
        const float gx = (g.centre.x - 0.5f - x0) / fstep;
        const float gy = (g.centre.y - 0.5f - y0) / fstep;
        const float radius = g.diameter / 2 / fstep;  // in nodes
        if (radius < kSmallestSampledRadius) {
            // Its whole light, spread over the four nodes around it (each node stands for a
            // cell of step x step pixels).
            const float light = kFalloffIntegral * radius * radius;
            const int i = static_cast<int>(std::floor(gx)), j = static_cast<int>(std::floor(gy));
            const float fx = gx - i, fy = gy - j;
            const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            for (int k = 0; k < 4; ++k) {
                const float l = light * w[k];
                add(i + (k & 1), j + (k >> 1), cr * l, cg * l, cb * l);
            }
            continue;
        }
        const int i0 = std::max(0, static_cast<int>(std::ceil(gx - radius)));
        const int i1 = std::min(gw - 1, static_cast<int>(std::floor(gx + radius)));
        const int j0 = std::max(0, static_cast<int>(std::ceil(gy - radius)));
        const int j1 = std::min(gh - 1, static_cast<int>(std::floor(gy + radius)));
        const float inverse = 1 / radius;
        for (int j = j0; j <= j1; ++j) {
            const float dy = (static_cast<float>(j) - gy) * inverse;
            for (int i = i0; i <= i1; ++i) {
                const float dx = (static_cast<float>(i) - gx) * inverse;
                const float d2 = dx * dx + dy * dy;
                if (d2 >= 1)
                    continue;
                const float k = 1 - d2 * (3 - 2 * std::sqrt(d2));
                add(i, j, cr * k, cg * k, cb * k);
            }
        }
    }

    // In 8.8 fixed point for the pass over the pixels.
    std::vector<std::int32_t> nodes(grid.size());
    for (std::size_t n = 0; n < grid.size(); ++n)
        nodes[n] = static_cast<std::int32_t>(std::min(grid[n], kBrightest) * 256);
    // Per column: its node and its weight toward the next node (0..255).
    const int width = x1 - x0;
    std::vector<int> column(static_cast<std::size_t>(width)), columnWeight(column.size());
    for (int x = 0; x < width; ++x) {
        column[static_cast<std::size_t>(x)] = (x / step) * 3;
        columnWeight[static_cast<std::size_t>(x)] = (x % step) * 256 / step;
    }
    std::vector<std::int32_t> row(static_cast<std::size_t>(gw) * 3);

    const bool locked = SDL_MUSTLOCK(&target);
    if (locked && SDL_LockSurface(&target) != 0)
        return;
    const SDL_PixelFormat& f = *target.format;
    const Uint32 colourBits = f.Rmask | f.Gmask | f.Bmask;
    for (int y = y0; y < y1; ++y) {
        const int j = (y - y0) / step;
        const int wy = ((y - y0) % step) * 256 / step;
        const std::int32_t* top = &nodes[static_cast<std::size_t>(j) * gw * 3];
        const std::int32_t* bottom = top + gw * 3;
        for (std::size_t n = 0; n < row.size(); ++n)
            row[n] = top[n] + (((bottom[n] - top[n]) * wy) >> 8);
        auto* pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) +
                                                static_cast<std::ptrdiff_t>(y) * target.pitch) +
                      x0;
        for (int x = 0; x < width; ++x, ++pixel) {
            const std::int32_t* a = &row[static_cast<std::size_t>(column[std::size_t(x)])];
            const int w = columnWeight[std::size_t(x)];
            const int r = (a[0] + (((a[3] - a[0]) * w) >> 8) + 128) >> 8;
            const int g = (a[1] + (((a[4] - a[1]) * w) >> 8) + 128) >> 8;
            const int b = (a[2] + (((a[5] - a[2]) * w) >> 8) + 128) >> 8;
            if ((r | g | b) == 0)
                continue;
            const Uint32 p = *pixel;
            const Uint32 nr = std::min<Uint32>(((p & f.Rmask) >> f.Rshift) + Uint32(r), 255);
            const Uint32 ng = std::min<Uint32>(((p & f.Gmask) >> f.Gshift) + Uint32(g), 255);
            const Uint32 nb = std::min<Uint32>(((p & f.Bmask) >> f.Bshift) + Uint32(b), 255);
            *pixel = (p & ~colourBits) | (nr << f.Rshift) | (ng << f.Gshift) | (nb << f.Bshift);
        }
    }
    if (locked)
        SDL_UnlockSurface(&target);
}

}  // namespace platform
