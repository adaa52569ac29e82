#include "platform/glow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// The grid is as fine as a twelfth of the biggest light, and never coarser than 8 pixels: a
// light then spans at least a few nodes and its round shape survives.
constexpr float kNodesPerBiggestLight = 12;
constexpr int kCoarsestStep = 8;
// A light smaller than this many nodes across is not sampled but lands whole on the nodes
// around its centre.
constexpr float kSmallestSampledRadius = 1.5f;
// The integral of the falloff over a disc of radius 1 is 0.3 pi.
constexpr float kFalloffIntegral = 0.3f * std::numbers::pi_v<float>;
// A node never adds more than full brightness: beyond it the pixel is white whatever lies
// beneath, and each channel of the light must fit its byte.
constexpr float kBrightest = 255;

/// The falloff by the square of the distance, from a table (no square root per node).
class FalloffTable {
public:
    FalloffTable() {
        for (int n = 0; n <= kSize; ++n)
            table_[std::size_t(n)] = glowFalloff(std::sqrt(float(n) / kSize));
    }
    float at(float d2) const {
        const float x = d2 * kSize;
        const int n = static_cast<int>(x);
        const float f = x - float(n);
        return table_[std::size_t(n)] + (table_[std::size_t(n) + 1] - table_[std::size_t(n)]) * f;
    }

private:
    static constexpr int kSize = 256;
    std::array<float, kSize + 2> table_{};
};

/// Adds each byte of b to the byte of a in the same place, stopping at 255 (b's alpha byte is 0,
/// so a's alpha stays): two bytes at a time in 16-bit lanes, whose ninth bit says it overflowed.
Uint32 addSaturated(Uint32 a, Uint32 b) {
    Uint32 even = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    Uint32 odd = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    even |= ((even >> 8) & 0x00010001u) * 0xFFu;
    odd |= ((odd >> 8) & 0x00010001u) * 0xFFu;
    return (even & 0x00FF00FFu) | ((odd & 0x00FF00FFu) << 8);
}

}  // namespace

float glowFalloff(float r) {
    if (r <= 0)
        return 1;
    if (r >= 1)
        return 0;
    return 1 - r * r * (3 - 2 * r);
}

void composeGlows(SDL_Surface& target, const std::vector<Glow>& glows, const SDL_Rect& clipIn) {
    // Four bytes a pixel, each colour a whole byte of it (every 8888 format).
    const SDL_PixelFormat& f = *target.format;
    if (glows.empty() || f.BytesPerPixel != 4 || f.Rloss || f.Gloss || f.Bloss || f.Rshift % 8 ||
        f.Gshift % 8 || f.Bshift % 8)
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
    static const FalloffTable falloff;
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
        if (i0 > i1)
            continue;
        const int j0 = std::max(0, static_cast<int>(std::ceil(gy - radius)));
        const int j1 = std::min(gh - 1, static_cast<int>(std::floor(gy + radius)));
        const float inverse = 1 / radius;
        for (int j = j0; j <= j1; ++j) {
            const float dy = (static_cast<float>(j) - gy) * inverse;
            // Only the nodes of this row inside the circle.
            const float half = radius * std::sqrt(std::max(0.0f, 1 - dy * dy));
            const int from = std::max(i0, static_cast<int>(std::ceil(gx - half)));
            const int to = std::min(i1, static_cast<int>(std::floor(gx + half)));
            float* n = &grid[(static_cast<std::size_t>(j) * gw + std::max(from, 0)) * 3];
            for (int i = from; i <= to; ++i, n += 3) {
                const float dx = (static_cast<float>(i) - gx) * inverse;
                const float d2 = dx * dx + dy * dy;
                if (d2 >= 1)
                    continue;
                const float k = falloff.at(d2);
                n[0] += cr * k;
                n[1] += cg * k;
                n[2] += cb * k;
            }
        }
    }

    // In 8.8 fixed point for the pass over the pixels.
    std::vector<std::int32_t> nodes(grid.size());
    for (std::size_t n = 0; n < grid.size(); ++n)
        nodes[n] = static_cast<std::int32_t>(std::min(grid[n], kBrightest) * 256);
    std::vector<std::int32_t> row(static_cast<std::size_t>(gw) * 3);

    const bool locked = SDL_MUSTLOCK(&target);
    if (locked && SDL_LockSurface(&target) != 0)
        return;
    for (int y = y0; y < y1; ++y) {
        const int j = (y - y0) / step;
        const std::int32_t wy = ((y - y0) % step) * 256 / step;
        const std::int32_t* top = &nodes[static_cast<std::size_t>(j) * gw * 3];
        const std::int32_t* bottom = top + gw * 3;
        for (std::size_t n = 0; n < row.size(); ++n)
            row[n] = top[n] + (((bottom[n] - top[n]) * wy) >> 8);
        Uint32* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * target.pitch);
        // Between two nodes the light changes by the same amount each pixel: step it in
        // 16.16 fixed point, and pass over the stretches where both nodes are dark.
        for (int i = 0; i + 1 < gw; ++i) {
            const std::int32_t* a = &row[static_cast<std::size_t>(i) * 3];
            if ((a[0] | a[1] | a[2] | a[3] | a[4] | a[5]) == 0)
                continue;
            const int from = x0 + i * step;
            const int to = std::min(from + step, x1);
            if (from >= to)
                break;
            std::int32_t r = a[0] * 256 + 32768, g = a[1] * 256 + 32768, b = a[2] * 256 + 32768;
            const std::int32_t dr = (a[3] - a[0]) * 256 / step, dg = (a[4] - a[1]) * 256 / step,
                               db = (a[5] - a[2]) * 256 / step;
            Uint32* pixel = line + from;
#if defined(__SSE2__)
            // Four pixels at a time: their four lights side by side, added with saturation.
            if (to - from >= 4) {
                auto lanes = [](std::int32_t start, std::int32_t delta) {
                    return _mm_setr_epi32(start, start + delta, start + 2 * delta,
                                          start + 3 * delta);
                };
                __m128i vr = lanes(r, dr), vg = lanes(g, dg), vb = lanes(b, db);
                const __m128i rShift = _mm_cvtsi32_si128(f.Rshift);
                const __m128i gShift = _mm_cvtsi32_si128(f.Gshift);
                const __m128i bShift = _mm_cvtsi32_si128(f.Bshift);
                const __m128i r4 = _mm_set1_epi32(dr * 4), g4 = _mm_set1_epi32(dg * 4),
                              b4 = _mm_set1_epi32(db * 4);
                for (; to - (pixel - line) >= 4; pixel += 4) {
                    const __m128i light =
                        _mm_or_si128(_mm_or_si128(_mm_sll_epi32(_mm_srli_epi32(vr, 16), rShift),
                                                  _mm_sll_epi32(_mm_srli_epi32(vg, 16), gShift)),
                                     _mm_sll_epi32(_mm_srli_epi32(vb, 16), bShift));
                    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel),
                                     _mm_adds_epu8(under, light));
                    vr = _mm_add_epi32(vr, r4);
                    vg = _mm_add_epi32(vg, g4);
                    vb = _mm_add_epi32(vb, b4);
                }
                r = _mm_cvtsi128_si32(vr);
                g = _mm_cvtsi128_si32(vg);
                b = _mm_cvtsi128_si32(vb);
            }
#endif
            for (; pixel < line + to; ++pixel, r += dr, g += dg, b += db) {
                const Uint32 light = (Uint32(r >> 16) << f.Rshift) | (Uint32(g >> 16) << f.Gshift) |
                                     (Uint32(b >> 16) << f.Bshift);
                *pixel = addSaturated(*pixel, light);
            }
        }
    }
    if (locked)
        SDL_UnlockSurface(&target);
}

}  // namespace platform
