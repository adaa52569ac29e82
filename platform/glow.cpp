#include "platform/glow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <type_traits>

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
// A light smaller than this many nodes in radius is summed over its whole square of nodes.
constexpr float kSquareRadius = 12;
// A light at least this many nodes in radius is summed on a grid twice as coarse, which is
// then spread over the fine one with a cubic blend: as round and smooth, for a quarter of
// the work.
constexpr float kCoarseRadius = 12;
// The integral of the falloff over a disc of radius 1 is 0.3 pi.
constexpr float kFalloffIntegral = 0.3f * std::numbers::pi_v<float>;
// A node never adds more than full brightness: beyond it the pixel is white whatever lies
// beneath, and each channel of the light must fit its byte.
constexpr float kBrightest = 255;

/// count values left unfilled, for buffers that are written before they are read
/// (std::make_unique_for_overwrite, which the web build's library lacks).
template <typename T>
std::unique_ptr<T[]> unfilled(std::size_t count) {
    return std::unique_ptr<T[]>(new T[count]);
}

/// floor and ceil to an int, without the library's calls (the processor may lack a rounding
/// instruction); for values well inside the range of an int.
int floorToInt(float v) {
    const int i = static_cast<int>(v);
    return i - (v < static_cast<float>(i));
}
int ceilToInt(float v) {
    const int i = static_cast<int>(v);
    return i + (v > static_cast<float>(i));
}

/// Three planes of light, one a colour, gw x gh nodes each; each row has room for three nodes
/// more, so that a row can be summed four nodes at a time to its end.
struct LightGrid {
    LightGrid(int gw, int gh)
        : gw(gw),
          gh(gh),
          stride(gw + 3),
          planes(static_cast<std::size_t>(stride) * static_cast<std::size_t>(gh) * 3) {}
    float* at(int colour, int i, int j) {
        return &planes[(static_cast<std::size_t>(colour) * gh + j) * stride + i];
    }
    int gw, gh, stride;
    std::vector<float> planes;
};

/// Adds one light to the nodes inside its circle (centre gx, gy and radius in nodes): its
/// colour times the falloff at each node's distance from the centre.
void addLight(LightGrid& grid, float gx, float gy, float radius, const float (&colour)[3]) {
    const int i0 = std::max(0, ceilToInt(gx - radius));
    const int i1 = std::min(grid.gw - 1, floorToInt(gx + radius));
    if (i0 > i1)
        return;
    const int j0 = std::max(0, ceilToInt(gy - radius));
    const int j1 = std::min(grid.gh - 1, floorToInt(gy + radius));
    const float inverse = 1 / radius;
    const std::ptrdiff_t plane = static_cast<std::ptrdiff_t>(grid.stride) * grid.gh;
#if defined(__SSE2__)
    const __m128 first = _mm_setr_ps(0, 1, 2, 3), four = _mm_set1_ps(4);
    const __m128 centre = _mm_set1_ps(gx), scale = _mm_set1_ps(inverse);
    const __m128 one = _mm_set1_ps(1), three = _mm_set1_ps(3), two = _mm_set1_ps(2);
    const __m128 c0 = _mm_set1_ps(colour[0]), c1 = _mm_set1_ps(colour[1]);
    const __m128 c2 = _mm_set1_ps(colour[2]);
#endif
    for (int j = j0; j <= j1; ++j) {
        const float dy = (static_cast<float>(j) - gy) * inverse;
        const float dy2 = dy * dy;
        // Only the nodes of this row inside the circle, unless the light is so small that
        // finding them costs more than visiting its whole square.
        int from = i0, to = i1;
        if (radius >= kSquareRadius) {
            const float half = radius * std::sqrt(std::max(0.0f, 1 - dy2));
            from = std::max(i0, ceilToInt(gx - half));
            to = std::min(i1, floorToInt(gx + half));
        }
        float* n = grid.at(0, 0, j);
        int i = from;
#if defined(__SSE2__)
        // Four nodes at a time to the end of the row (into the room past the last node), the
        // nodes past to getting nothing. The nodes' columns as floats are whole numbers, exact.
        const __m128 end = _mm_set1_ps(static_cast<float>(to) + 1);
        const __m128 row = _mm_set1_ps(dy2);
        __m128 x = _mm_add_ps(_mm_set1_ps(static_cast<float>(i)), first);
        for (; i <= to; i += 4, x = _mm_add_ps(x, four)) {
            const __m128 dx = _mm_mul_ps(_mm_sub_ps(x, centre), scale);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), row);
            const __m128 inside = _mm_and_ps(_mm_cmplt_ps(d2, one), _mm_cmplt_ps(x, end));
            // 1 - 3 r^2 + 2 r^3 = 1 - d2 (3 - 2 sqrt(d2)), nothing from the rim out.
            const __m128 k = _mm_and_ps(
                inside,
                _mm_sub_ps(one,
                           _mm_mul_ps(d2, _mm_sub_ps(three, _mm_mul_ps(two, _mm_sqrt_ps(d2))))));
            float* r = n + i;
            float* g = r + plane;
            float* b = g + plane;
            _mm_storeu_ps(r, _mm_add_ps(_mm_loadu_ps(r), _mm_mul_ps(c0, k)));
            _mm_storeu_ps(g, _mm_add_ps(_mm_loadu_ps(g), _mm_mul_ps(c1, k)));
            _mm_storeu_ps(b, _mm_add_ps(_mm_loadu_ps(b), _mm_mul_ps(c2, k)));
        }
#endif
        for (; i <= to; ++i) {
            const float dx = (static_cast<float>(i) - gx) * inverse;
            const float d2 = dx * dx + dy2;
            const float k = d2 < 1 ? 1 - d2 * (3 - 2 * std::sqrt(d2)) : 0.0f;
            for (int c = 0; c < 3; ++c) n[c * plane + i] += colour[c] * k;
        }
    }
}

/// Adds to the fine grid the light of coarse, whose node (i + 1, j + 1) stands on the fine
/// node (2i, 2j), blended between the four coarse nodes around each fine one on either axis
/// (Catmull-Rom, halfway); only the fine rows [top, bottom] and columns [from, to] change.
void addCoarse(LightGrid& fine, LightGrid& coarse, int from, int to, int top, int bottom) {
    auto halfway = [](float a, float b, float c, float d) {
        return (9 * (b + c) - (a + d)) * (1.0f / 16);
    };
    // First along the coarse rows that count, to the fine columns; then down to the fine rows.
    const int first = top / 2, last = bottom / 2 + 3;
    // Room past the last column for the rows made eight columns at a time.
    const std::size_t width = static_cast<std::size_t>(fine.gw) + 16;
    std::vector<float> rows(static_cast<std::size_t>(last - first + 1) * width);
    for (int c = 0; c < 3; ++c) {
        for (int cj = first; cj <= last; ++cj) {
            const float* r = coarse.at(c, 0, cj);
            float* h = &rows[static_cast<std::size_t>(cj - first) * width];
#if defined(__SSE2__)
            // Fine columns 2k - 2 (the coarse node) and 2k - 1 (halfway), four k at a time:
            // the coarse rows have room past their end to read.
            const __m128 nine = _mm_set1_ps(9), sixteenth = _mm_set1_ps(1.0f / 16);
            for (int k = from / 2 + 1; k <= to / 2 + 1; k += 4) {
                const __m128 a = _mm_loadu_ps(r + k - 1), b = _mm_loadu_ps(r + k);
                const __m128 cc = _mm_loadu_ps(r + k + 1), d = _mm_loadu_ps(r + k + 2);
                const __m128 mid = _mm_mul_ps(
                    _mm_sub_ps(_mm_mul_ps(nine, _mm_add_ps(b, cc)), _mm_add_ps(a, d)), sixteenth);
                _mm_storeu_ps(h + 2 * k - 2, _mm_unpacklo_ps(b, mid));
                _mm_storeu_ps(h + 2 * k + 2, _mm_unpackhi_ps(b, mid));
            }
#else
            for (int i = from; i <= to; ++i) {
                const int k = i / 2 + 1;
                h[i] = (i & 1) ? halfway(r[k - 1], r[k], r[k + 1], r[k + 2]) : r[k];
            }
#endif
        }
        for (int j = top; j <= bottom; ++j) {
            const float* h = &rows[static_cast<std::size_t>(j / 2 + 1 - first) * width];
            float* n = fine.at(c, 0, j);
            if (j & 1) {
                const float* h0 = h - width;
                const float* h2 = h + width;
                const float* h3 = h2 + width;
                for (int i = from; i <= to; ++i) n[i] += halfway(h0[i], h[i], h2[i], h3[i]);
            } else {
                for (int i = from; i <= to; ++i) n[i] += h[i];
            }
        }
    }
}

/// Rows of light, four 16-bit lanes a pixel in the byte order of the target, spread from rows
/// of nodes step pixels apart, the first at pixel 0: between two nodes a lane steps by the
/// same amount each pixel.
struct Spreader {
    int width, step;

    /// Spreads the cells [from, to) between two rows of nodes (four lanes each, the light times
    /// 256) over their pixels: upper gets the light of the upper row plus half a level (so that
    /// dropping the fraction rounds), delta what it gains from one line to the next. The light
    /// lanes hold the low 16 bits of their values; the gains (at most 255 * 256 / step) fit in
    /// 16 signed bits wherever a cell has a second line, and their steps from the third
    /// pixel of a cell on, which is all they are used for.
    void spread(const float* row, const float* next, int from, int to, std::uint16_t* upper,
                std::uint16_t* delta) const {
        for (int i = from; i < to; ++i) {
            const int start = i * step;
            const int end = std::min(start + step, width);
            std::uint16_t* u = upper + static_cast<std::ptrdiff_t>(start) * 4;
            std::uint16_t* d = delta + static_cast<std::ptrdiff_t>(start) * 4;
            // Each lane of two pixels side by side, and what both gain two pixels on.
#if defined(__SSE2__)
            const Cell cell = at(row, next, i);
            __m128i light = cell.light, gain = cell.gain;
            const __m128i lightStep = cell.lightStep, gainStep = cell.gainStep;
            int x = start;
            for (; x + 2 <= end; x += 2, u += 8, d += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(u), light);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), gain);
                light = _mm_add_epi16(light, lightStep);
                gain = _mm_add_epi16(gain, gainStep);
            }
            if (x < end) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(u), light);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d), gain);
            }
#else
            const float inverse = 1.0f / static_cast<float>(step);
            const float* a = row + static_cast<std::ptrdiff_t>(i) * 4;
            const float* c = next + static_cast<std::ptrdiff_t>(i) * 4;
            for (int lane = 0; lane < 4; ++lane) {
                const float ua = a[lane] + 128;
                const float du = (a[lane + 4] - a[lane]) * inverse;
                const float ea = (c[lane] - a[lane]) * inverse;
                const float de = ((c[lane + 4] - a[lane + 4]) * inverse - ea) * inverse;
                const std::uint16_t light[2] = {low(ua), low(ua + du)};
                const std::uint16_t gain[2] = {fit(ea), fit(ea + de)};
                const std::uint16_t lightStep = low(du + du), gainStep = fit(de + de);
                for (int x = 0; x < end - start; ++x) {
                    const auto pairs = static_cast<std::uint16_t>(x / 2);
                    u[x * 4 + lane] = static_cast<std::uint16_t>(light[x & 1] + pairs * lightStep);
                    d[x * 4 + lane] = static_cast<std::uint16_t>(gain[x & 1] + pairs * gainStep);
                }
            }
#endif
        }
    }

#if defined(__SSE2__)
    /// A cell's first two pixels, light and gain as spread() makes them, and what each gains
    /// two pixels on.
    struct Cell {
        __m128i light, lightStep, gain, gainStep;
    };
    Cell at(const float* row, const float* next, int i) const {
        const float* a = row + static_cast<std::ptrdiff_t>(i) * 4;
        const float* c = next + static_cast<std::ptrdiff_t>(i) * 4;
        const __m128 va = _mm_loadu_ps(a), vb = _mm_loadu_ps(a + 4);
        const __m128 vc = _mm_loadu_ps(c), vd = _mm_loadu_ps(c + 4);
        const __m128 k = _mm_set1_ps(1.0f / static_cast<float>(step));
        const __m128 ua = _mm_add_ps(va, _mm_set1_ps(128));
        const __m128 du = _mm_mul_ps(_mm_sub_ps(vb, va), k);
        const __m128 ea = _mm_mul_ps(_mm_sub_ps(vc, va), k);
        const __m128 de = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_sub_ps(vd, vb), k), ea), k);
        const __m128 du2 = _mm_add_ps(du, du), de2 = _mm_add_ps(de, de);
        return {lows(ua, _mm_add_ps(ua, du)), lows(du2, du2),
                _mm_packs_epi32(_mm_cvtps_epi32(ea), _mm_cvtps_epi32(_mm_add_ps(ea, de))),
                _mm_packs_epi32(_mm_cvtps_epi32(de2), _mm_cvtps_epi32(de2))};
    }
#endif

private:
#if defined(__SSE2__)
    /// The low 16 bits of the nearest whole numbers, a's lanes then b's.
    static __m128i lows(__m128 a, __m128 b) {
        const __m128i wa = _mm_srai_epi32(_mm_slli_epi32(_mm_cvtps_epi32(a), 16), 16);
        const __m128i wb = _mm_srai_epi32(_mm_slli_epi32(_mm_cvtps_epi32(b), 16), 16);
        return _mm_packs_epi32(wa, wb);
    }
#else
    /// The low 16 bits of the nearest whole number.
    static std::uint16_t low(float v) {
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(std::lrint(v)));
    }
    /// The nearest whole number as 16 signed bits, saturated.
    static std::uint16_t fit(float v) {
        return static_cast<std::uint16_t>(std::clamp<long>(std::lrint(v), -32768, 32767));
    }
#endif
};

/// Adds light to the pixels [from, to) of rows lines, the first at first (its pixel 0), each
/// pitch bytes below the last: upper on the first line, upper plus delta on the next, plus
/// delta again on the one after and so on (16-bit lanes, the light times 256, wrapping as
/// 16-bit numbers do), each lane's whole levels added to its byte with saturation.
#if defined(__SSE2__)
/// Adds the light of kBlocks blocks of four pixels (two registers each) to rows lines, the
/// first at line, each pitch bytes below the last, the light gaining gain each line.
template <int kBlocks>
void addLines(__m128i* light, const __m128i* gain, Uint8* line, int pitch, int rows) {
    for (int r = 0; r < rows; ++r, line += pitch) {
        for (int k = 0; k < kBlocks; ++k) {
            const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(light[2 * k], 8),
                                                   _mm_srli_epi16(light[2 * k + 1], 8));
            __m128i* pixel = reinterpret_cast<__m128i*>(line + 16 * k);
            _mm_storeu_si128(pixel, _mm_adds_epu8(_mm_loadu_si128(pixel), bytes));
        }
        for (int k = 0; k < 2 * kBlocks; ++k) light[k] = _mm_add_epi16(light[k], gain[k]);
    }
}
#endif

void addRows(const std::uint16_t* upper, const std::uint16_t* delta, int from, int to, Uint8* first,
             int pitch, int rows) {
    int x = from;
#if defined(__SSE2__)
    // Eight pixels at a time (then four), down all the lines, the light kept in registers.
    auto lines = [&](int at, auto blocks) {
        constexpr int kBlocks = decltype(blocks)::value;
        const std::uint16_t* u = upper + static_cast<std::ptrdiff_t>(at) * 4;
        const std::uint16_t* d = delta + static_cast<std::ptrdiff_t>(at) * 4;
        __m128i light[2 * kBlocks], gain[2 * kBlocks];
        for (int k = 0; k < 2 * kBlocks; ++k) {
            light[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + 8 * k));
            gain[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8 * k));
        }
        addLines<kBlocks>(light, gain, first + static_cast<std::ptrdiff_t>(at) * 4, pitch, rows);
    };
    for (; x + 8 <= to; x += 8) lines(x, std::integral_constant<int, 2>{});
    for (; x + 4 <= to; x += 4) lines(x, std::integral_constant<int, 1>{});
#endif
    for (; x < to; ++x) {
        for (int k = 0; k < 4; ++k) {
            const std::size_t lane = static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(k);
            std::uint16_t light = upper[lane];
            Uint8* byte = first + lane;
            for (int r = 0; r < rows; ++r, byte += pitch) {
                *byte = static_cast<Uint8>(std::min(*byte + (light >> 8), 255));
                light = static_cast<std::uint16_t>(light + delta[lane]);
            }
        }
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
    LightGrid coarse(0, 0);
    float left = std::numeric_limits<float>::max(), top = left;
    float right = std::numeric_limits<float>::lowest(), bottom = right;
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
            const int i = floorToInt(gx), j = floorToInt(gy);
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
        if (radius >= kCoarseRadius) {
            if (coarse.planes.empty())
                coarse = LightGrid((gw - 1) / 2 + 4, (gh - 1) / 2 + 4);
            addLight(coarse, gx / 2 + 1, gy / 2 + 1, radius / 2, colour);
            left = std::min(left, gx - radius);
            right = std::max(right, gx + radius);
            top = std::min(top, gy - radius);
            bottom = std::max(bottom, gy + radius);
            continue;
        }
        addLight(grid, gx, gy, radius, colour);
    }
    if (!coarse.planes.empty()) {
        // The blend reaches three fine nodes past the last coarse node with light.
        auto fineIndex = [](float v, int last) { return std::clamp(floorToInt(v), 0, last); };
        addCoarse(grid, coarse, fineIndex(left - 3, gw - 1), fineIndex(right + 4, gw - 1),
                  fineIndex(top - 3, gh - 1), fineIndex(bottom + 4, gh - 1));
    }

    // The light times 256 for the pass over the pixels, four lanes a node in the byte order
    // of the target (the fourth, not a colour, stays dark); and which nodes are bright enough
    // to show. A pixel between four nodes gets no more than the brightest of them, so where
    // all four are below half a level it adds nothing once rounded.
    const int lanes[3] = {f.Rshift / 8, f.Gshift / 8, f.Bshift / 8};
    const std::size_t count = static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh);
    // (Room for three nodes more: a row is made four nodes at a time.)
    const auto nodes = unfilled<float>((count + 3) * 4);
    std::vector<std::uint8_t> bright(count + 3);
    const int dark = 6 - lanes[0] - lanes[1] - lanes[2];  // the lane that is not a colour
    for (int j = 0; j < gh; ++j) {
        const float* planes[3] = {grid.at(0, 0, j), grid.at(1, 0, j), grid.at(2, 0, j)};
        float* n = &nodes[static_cast<std::size_t>(j) * gw * 4];
        std::uint8_t* b = &bright[static_cast<std::size_t>(j) * gw];
#if defined(__SSE2__)
        // Four nodes at a time, the three planes turned into four nodes of four lanes.
        const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(kBrightest);
        const __m128 scale = _mm_set1_ps(256), half = _mm_set1_ps(128);
        for (int i = 0; i < gw; i += 4, n += 16) {
            __m128 v[4];
            v[dark] = zero;
            for (int c = 0; c < 3; ++c) {
                const __m128 p = _mm_loadu_ps(planes[c] + i);
                v[lanes[c]] = _mm_mul_ps(_mm_min_ps(_mm_max_ps(p, zero), top), scale);
            }
            const int shows = _mm_movemask_ps(
                _mm_cmpge_ps(_mm_max_ps(_mm_max_ps(v[0], v[1]), _mm_max_ps(v[2], v[3])), half));
            _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
            for (int k = 0; k < 4; ++k) {
                _mm_storeu_ps(n + 4 * k, v[k]);
                b[i + k] = static_cast<std::uint8_t>((shows >> k) & 1);
            }
        }
#else
        for (int i = 0; i < gw; ++i, n += 4) {
            n[dark] = 0;
            for (int c = 0; c < 3; ++c) {
                const float v = std::clamp(planes[c][i], 0.0f, kBrightest) * 256;
                n[lanes[c]] = v;
                b[i] |= v >= 128;
            }
        }
#endif
    }

    const bool locked = SDL_MUSTLOCK(&target);
    if (locked && SDL_LockSurface(&target) != 0)
        return;
    // Row by row of cells (the pixels between two rows of nodes): the light of the upper row of
    // nodes spread over its pixels, and how much it changes from one line of pixels to the
    // next on the way to the lower row, also spread. Only the runs of four pixels that touch
    // a bright cell are visited, every line of the cell row in one go.
    const int width = x1 - x0;
    const Spreader spreader{width, step};
    // Only what the runs need is spread, and only that is read.
    const auto upper = unfilled<std::uint16_t>(std::size_t(width) * 4);
    const auto delta = unfilled<std::uint16_t>(std::size_t(width) * 4);
    std::vector<std::uint8_t> lit(static_cast<std::size_t>(gw));  // in the upper or lower row
    std::vector<int> runs;                                        // [start, end) pairs, in pixels
    for (int j = 0; j + 1 < gh; ++j) {
        const std::uint8_t* b0 = &bright[static_cast<std::size_t>(j) * gw];
        const std::uint8_t* b1 = b0 + gw;
        // Runs of cells bright at a corner, widened to whole blocks of four pixels.
        runs.clear();
        for (int i = 0; i < gw; ++i) lit[i] = b0[i] | b1[i];
        for (int i = 0; i + 1 < gw; ++i) {
            if (!(lit[i] | lit[i + 1]))
                continue;
            const int runFrom = i;
            while (i + 2 < gw && (lit[i + 1] | lit[i + 2])) ++i;
            const int start = runFrom * step / 4 * 4;
            const int end = std::min(((i + 1) * step + 3) / 4 * 4, width);
            if (!runs.empty() && start <= runs.back())
                runs.back() = end;
            else
                runs.insert(runs.end(), {start, end});
        }
        if (runs.empty())
            continue;
        const int from = runs.front() / step;
        const int to = (runs.back() - 1) / step + 1;
        const float* row = &nodes[static_cast<std::size_t>(j) * gw * 4];
        const float* next = row + static_cast<std::ptrdiff_t>(gw) * 4;
        const int y = y0 + j * step;
        const int rows = std::min(y + step, y1) - y;
        Uint8* first = static_cast<Uint8*>(target.pixels) +
                       static_cast<std::ptrdiff_t>(y) * target.pitch +
                       static_cast<std::ptrdiff_t>(x0) * 4;
#if defined(__SSE2__)
        if (step % 4 == 0) {
            // A cell is whole blocks of four pixels, and the runs start at cells: each cell's
            // light goes straight to registers. A cell cut by the right edge is spread.
            for (std::size_t r = 0; r < runs.size(); r += 2) {
                for (int i = runs[r] / step; i * step < runs[r + 1]; ++i) {
                    const int start = i * step;
                    if (start + step > width) {
                        spreader.spread(row, next, i, i + 1, upper.get(), delta.get());
                        addRows(upper.get(), delta.get(), start, runs[r + 1], first, target.pitch,
                                rows);
                        continue;
                    }
                    const Spreader::Cell cell = spreader.at(row, next, i);
                    __m128i light[4] = {cell.light}, gain[4] = {cell.gain};
                    for (int k = 1; k < step / 2; ++k) {
                        light[k] = _mm_add_epi16(light[k - 1], cell.lightStep);
                        gain[k] = _mm_add_epi16(gain[k - 1], cell.gainStep);
                    }
                    Uint8* line = first + static_cast<std::ptrdiff_t>(start) * 4;
                    if (step == 8)
                        addLines<2>(light, gain, line, target.pitch, rows);
                    else
                        addLines<1>(light, gain, line, target.pitch, rows);
                }
            }
            continue;
        }
#endif
        spreader.spread(row, next, from, to, upper.get(), delta.get());
        for (std::size_t r = 0; r < runs.size(); r += 2)
            addRows(upper.get(), delta.get(), runs[r], runs[r + 1], first, target.pitch, rows);
    }
    if (locked)
        SDL_UnlockSurface(&target);
}

}  // namespace platform
