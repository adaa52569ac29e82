#include "platform/glow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

/// Three planes of light, one a colour, gw x gh nodes each.
struct LightGrid {
    LightGrid(int gw, int gh)
        : gw(gw), gh(gh), planes(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh) * 3) {}
    float* at(int colour, int i, int j) {
        return &planes[(static_cast<std::size_t>(colour) * gh + j) * gw + i];
    }
    int gw, gh;
    std::vector<float> planes;
};

/// Adds one light to the nodes [from, to] of row j: its colour times the falloff at each
/// node's distance from the centre (gx in nodes; dy2 the square of the row's distance, both
/// in radii).
void addLightRow(LightGrid& grid, int j, int from, int to, float gx, float inverse, float dy2,
                 const float (&colour)[3]) {
    float* planes[3] = {grid.at(0, 0, j), grid.at(1, 0, j), grid.at(2, 0, j)};
    // 1 - 3 r^2 + 2 r^3 = 1 - d2 (3 - 2 sqrt(d2)), nothing from the rim out.
    auto falloff = [](float d2) { return d2 < 1 ? 1 - d2 * (3 - 2 * std::sqrt(d2)) : 0.0f; };
    int i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_setr_epi32(0, 1, 2, 3);
    const __m128 centre = _mm_set1_ps(gx), scale = _mm_set1_ps(inverse), row = _mm_set1_ps(dy2);
    const __m128 one = _mm_set1_ps(1), three = _mm_set1_ps(3), two = _mm_set1_ps(2);
    for (; i + 3 <= to; i += 4) {
        const __m128 x = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(i), first));
        const __m128 dx = _mm_mul_ps(_mm_sub_ps(x, centre), scale);
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), row);
        const __m128 k = _mm_and_ps(
            _mm_cmplt_ps(d2, one),
            _mm_sub_ps(one, _mm_mul_ps(d2, _mm_sub_ps(three, _mm_mul_ps(two, _mm_sqrt_ps(d2))))));
        for (int c = 0; c < 3; ++c) {
            float* n = planes[c] + i;
            _mm_storeu_ps(n, _mm_add_ps(_mm_loadu_ps(n), _mm_mul_ps(_mm_set1_ps(colour[c]), k)));
        }
    }
#endif
    for (; i <= to; ++i) {
        const float dx = (static_cast<float>(i) - gx) * inverse;
        const float k = falloff(dx * dx + dy2);
        for (int c = 0; c < 3; ++c) planes[c][i] += colour[c] * k;
    }
}

/// The light of one row of pixels, four 16-bit lanes a pixel (8.8 fixed point) in the byte
/// order of the target, and the stretch [from, to) of it that is lit.
struct LightRow {
    explicit LightRow(int width) : width(width), light(static_cast<std::size_t>(width) * 4, 0) {}

    /// From a row of nodes (three channels each, 8.8), step pixels apart, the first at pixel 0:
    /// the light steps by the same amount each pixel between two nodes.
    void spread(const std::int32_t* nodes, int count, int step, const int (&lanes)[3]) {
        from = width;
        to = 0;
        for (int i = 0; i + 1 < count; ++i) {
            const std::int32_t* a = nodes + static_cast<std::ptrdiff_t>(i) * 3;
            const int start = i * step;
            const int end = std::min(start + step, width);
            if (start >= end)
                break;
            std::uint16_t* out = &light[static_cast<std::size_t>(start) * 4];
            if ((a[0] | a[1] | a[2] | a[3] | a[4] | a[5]) == 0) {
                std::fill(out, out + (end - start) * 4, std::uint16_t{0});
                continue;
            }
            from = std::min(from, start);
            to = std::max(to, end);
            // In 16.16 (light times 256) so the steps keep their fraction; the fourth lane
            // (not a colour) stays dark.
            std::int32_t v[4] = {}, dv[4] = {};
            for (int c = 0; c < 3; ++c) {
                v[lanes[c]] = a[c] * 256;
                dv[lanes[c]] = (a[c + 3] - a[c]) * 256 / step;
            }
            int x = start;
#if defined(__SSE2__)
            // Two pixels at a time; the lights (at most 255 * 256) packed to 16 bits about
            // the middle of the signed range, which packs without saturating.
            const __m128i middle = _mm_set1_epi32(32768), flip = _mm_set1_epi16(-32768);
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dv));
            const __m128i d2 = _mm_add_epi32(d, d);
            __m128i even = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
            __m128i odd = _mm_add_epi32(even, d);
            for (; x + 2 <= end; x += 2, out += 8) {
                const __m128i packed =
                    _mm_packs_epi32(_mm_sub_epi32(_mm_srai_epi32(even, 8), middle),
                                    _mm_sub_epi32(_mm_srai_epi32(odd, 8), middle));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(packed, flip));
                even = _mm_add_epi32(even, d2);
                odd = _mm_add_epi32(odd, d2);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v), even);
#endif
            for (const int lane : lanes) {
                std::int32_t value = v[lane];
                std::uint16_t* o = out + lane;
                for (int k = x; k < end; ++k, value += dv[lane], o += 4)
                    *o = static_cast<std::uint16_t>(value >> 8);
            }
        }
    }

    int width;
    std::vector<std::uint16_t> light;
    int from = 0, to = 0;
};

/// Adds to the pixels [from, to) of a line the blend of two rows of light, lower's weight w
/// (0 to 255, in 256ths), rounded to whole bytes and added with saturation.
void blendRows(const LightRow& upper, const LightRow& lower, int w, int from, int to,
               Uint32* line) {
    const std::uint16_t* a = upper.light.data();
    const std::uint16_t* b = lower.light.data();
    // (a (256 - w) + b w) / 256, each term rounded down, both weights as 16-bit fractions.
    const std::uint32_t wa = static_cast<std::uint32_t>(256 - w) << 8;
    const std::uint32_t wb = static_cast<std::uint32_t>(w) << 8;
    int x = from;
#if defined(__SSE2__)
    // Four pixels at a time: two registers of light, packed to bytes and added.
    const __m128i half = _mm_set1_epi16(128);
    const __m128i va = _mm_set1_epi16(static_cast<short>(wa));
    const __m128i vb = _mm_set1_epi16(static_cast<short>(wb));
    auto blend = [&](int at) {
        const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at * 4));
        if (w == 0)
            return _mm_srli_epi16(_mm_add_epi16(top, half), 8);
        const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at * 4));
        const __m128i v = _mm_add_epi16(_mm_mulhi_epu16(top, va), _mm_mulhi_epu16(bottom, vb));
        return _mm_srli_epi16(_mm_add_epi16(v, half), 8);
    };
    for (; x + 4 <= to; x += 4) {
        const __m128i light = _mm_packus_epi16(blend(x), blend(x + 2));
        __m128i* pixel = reinterpret_cast<__m128i*>(line + x);
        _mm_storeu_si128(pixel, _mm_adds_epu8(_mm_loadu_si128(pixel), light));
    }
#endif
    for (; x < to; ++x) {
        Uint8 bytes[4];
        std::memcpy(bytes, line + x, 4);
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t top = a[x * 4 + k];
            const std::uint32_t v =
                w == 0 ? top : ((top * wa) >> 16) + ((std::uint32_t(b[x * 4 + k]) * wb) >> 16);
            bytes[k] =
                static_cast<Uint8>(std::min<std::uint32_t>(bytes[k] + ((v + 128) >> 8), 255));
        }
        std::memcpy(line + x, bytes, 4);
    }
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
    LightGrid grid(gw, gh);
    const float fstep = static_cast<float>(step);
    for (const Glow& g : glows) {
        if (!(g.diameter > 0) || g.colour.a == 0)
            continue;
        const float strength = g.colour.a / 255.0f;
        const float colour[3] = {g.colour.r * strength, g.colour.g * strength,
                                 g.colour.b * strength};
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
                const int ni = i + (k & 1), nj = j + (k >> 1);
                if (ni < 0 || nj < 0 || ni >= gw || nj >= gh)
                    continue;
                for (int c = 0; c < 3; ++c) *grid.at(c, ni, nj) += colour[c] * (light * w[k]);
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
            addLightRow(grid, j, from, to, gx, inverse, dy * dy, colour);
        }
    }

    // In 8.8 fixed point for the pass over the pixels, three channels a node.
    std::vector<std::int32_t> nodes(grid.planes.size());
    for (int j = 0; j < gh; ++j) {
        for (int c = 0; c < 3; ++c) {
            const float* plane = grid.at(c, 0, j);
            std::int32_t* n = &nodes[static_cast<std::size_t>(j) * gw * 3 + c];
            for (int i = 0; i < gw; ++i, n += 3)
                *n = static_cast<std::int32_t>(std::min(plane[i], kBrightest) * 256);
        }
    }

    const bool locked = SDL_MUSTLOCK(&target);
    if (locked && SDL_LockSurface(&target) != 0)
        return;
    // Each row of nodes spread over the pixels of its row: the light of every pixel there, in
    // 8.8 fixed point, four lanes a pixel in the target's byte order. Between two such rows
    // each row of pixels is their blend; only the stretch that is lit in either is visited.
    const int width = x1 - x0;
    const int lanes[3] = {f.Rshift / 8, f.Gshift / 8, f.Bshift / 8};
    LightRow upper(width), lower(width);
    upper.spread(&nodes[0], gw, step, lanes);
    for (int j = 0; j + 1 < gh; ++j) {
        lower.spread(&nodes[static_cast<std::size_t>(j + 1) * gw * 3], gw, step, lanes);
        const int from = std::min(upper.from, lower.from);
        const int to = std::max(upper.to, lower.to);
        const int yEnd = std::min(y0 + (j + 1) * step, y1);
        for (int y = y0 + j * step; from < to && y < yEnd; ++y) {
            Uint32* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * target.pitch);
            const int w = (y - y0 - j * step) * 256 / step;
            blendRows(upper, lower, w, from, to, line + x0);
        }
        std::swap(upper, lower);
    }
    if (locked)
        SDL_UnlockSurface(&target);
}

}  // namespace platform
