// The glows of a burst, summed on a grid of nodes and added to the pixels once: the whole
// pass, with its inner loops in their plain form. glow_sse2.cpp holds the same four loops done
// four or eight values at a time, which composeGlows takes where the build has them.
//
//   1. Tuning          how fine the grid is, and which lights take which way onto it
//   2. Helpers         buffers left unfilled, the halfway blend
//   3. The light grid  three planes of nodes
//   4. The reference kernels
//      4.1 a light on its rows of nodes       4.3 nodes to lanes
//      4.2 a coarse row onto fine columns     4.4 a row of cells onto its pixels
//   5. Lights onto the grid: each light, and the coarse grid blended onto the fine one
//   6. The pass: the burst's extent, its lights summed, the nodes as lanes, the bright runs of
//      each row of cells, their pixels

#include "platform/glow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>

#include "platform/glow_kernels.h"

namespace platform {

namespace {

// ---- 1. Tuning ------------------------------------------------------------------------------

// The grid is as fine as a twelfth of the biggest light, and never coarser than 8 pixels: a
// light then spans at least a few nodes and its round shape survives.
constexpr float kNodesPerBiggestLight = 12;
constexpr int kCoarsestStep = 8;
// A light smaller than this many nodes across is not sampled but lands whole on the nodes
// around its centre.
constexpr float kSmallestSampledRadius = 1.5f;
// (A light smaller than kGlowSquareRadius nodes in radius is summed over its whole square of
// nodes.)
// A light at least this many nodes in radius is summed on a grid twice as coarse, which is
// then spread over the fine one with a cubic blend: as round and smooth, for a quarter of
// the work.
constexpr float kCoarseRadius = 12;
// The integral of the falloff over a disc of radius 1 is 0.3 pi.
constexpr float kFalloffIntegral = 0.3f * std::numbers::pi_v<float>;

// ---- 2. Helpers -----------------------------------------------------------------------------

/// count values left unfilled, for buffers that are written before they are read
/// (std::make_unique_for_overwrite, which the web build's library lacks).
template <typename T>
std::unique_ptr<T[]> unfilled(std::size_t count) {
    return std::unique_ptr<T[]>(new T[count]);
}

/// Halfway between b and c on the Catmull-Rom curve through a, b, c, d.
float halfway(float a, float b, float c, float d) {
    return (9 * (b + c) - (a + d)) * (1.0f / 16);
}

// ---- 3. The light grid ----------------------------------------------------------------------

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

// ---- 4. The reference kernels ---------------------------------------------------------------

// 4.1 A light on its rows of nodes.
void addLight(const LightDisc& light) {
    forEachLightRow(light, [](const LightRow& row) {
        for (int i = row.from; i <= row.to; ++i) {
            const float dx = (static_cast<float>(i) - row.gx) * row.inverse;
            const float d2 = dx * dx + row.dy2;
            // 1 - 3 r^2 + 2 r^3 = 1 - d2 (3 - 2 sqrt(d2)), nothing from the rim out.
            const float k = d2 < 1 ? 1 - d2 * (3 - 2 * std::sqrt(d2)) : 0.0f;
            for (int c = 0; c < 3; ++c) row.red[c * row.plane + i] += row.colour[c] * k;
        }
    });
}

// 4.2 A coarse row onto fine columns.
void coarseToFine(const float* coarse, float* fine, int from, int to) {
    for (int i = from; i <= to; ++i) {
        const int k = i / 2 + 1;
        fine[i] =
            (i & 1) ? halfway(coarse[k - 1], coarse[k], coarse[k + 1], coarse[k + 2]) : coarse[k];
    }
}

// 4.3 Nodes to lanes.
void packNodes(const float* const planes[3], const int lanes[3], int dark, int gw, float* nodes,
               std::uint8_t* bright) {
    for (int i = 0; i < gw; ++i, nodes += 4) {
        nodes[dark] = 0;
        bool shows = false;
        for (int c = 0; c < 3; ++c) {
            const float p = planes[c][i];
            const float v = (p > 0 ? std::min(p, kGlowBrightest) : 0.0f) * 256;
            nodes[lanes[c]] = v;
            shows = shows || v >= 128;
        }
        bright[i] = shows;
    }
}

// 4.4 A row of cells onto its pixels.

/// The low 16 bits of the nearest whole number.
std::uint16_t low(float v) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(std::lrint(v)));
}
/// The nearest whole number as 16 signed bits, saturated.
std::uint16_t fit(float v) {
    return static_cast<std::uint16_t>(std::clamp<long>(std::lrint(v), -32768, 32767));
}

/// Spreads the cells [from, to) of the row over their pixels: upper gets the light of the
/// upper row of nodes plus half a level (so that dropping the fraction rounds), delta what it
/// gains from one line to the next. The light lanes hold the low 16 bits of their values; the
/// gains (at most 255 * 256 / step) fit in 16 signed bits wherever a cell has a second line,
/// and so do their steps from the third pixel of a cell on, which is all they are used for.
/// Each lane of two pixels side by side is worked out, and what both gain two pixels on.
void spreadCells(const CellRow& cells, int from, int to) {
    const float inverse = 1.0f / static_cast<float>(cells.step);
    for (int i = from; i < to; ++i) {
        const int start = i * cells.step;
        const int end = std::min(start + cells.step, cells.width);
        std::uint16_t* u = cells.upper + static_cast<std::ptrdiff_t>(start) * 4;
        std::uint16_t* d = cells.delta + static_cast<std::ptrdiff_t>(start) * 4;
        const float* a = cells.row + static_cast<std::ptrdiff_t>(i) * 4;
        const float* c = cells.next + static_cast<std::ptrdiff_t>(i) * 4;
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
    }
}

void addCellRow(const CellRow& cells) {
    const std::vector<int>& runs = *cells.runs;
    spreadCells(cells, runs.front() / cells.step, (runs.back() - 1) / cells.step + 1);
    for (std::size_t r = 0; r < runs.size(); r += 2) addPixelsOneByOne(cells, runs[r], runs[r + 1]);
}

// ---- 5. Lights onto the grid ----------------------------------------------------------------

/// Adds one light to the nodes inside its circle (centre gx, gy and radius in nodes): its
/// colour times the falloff at each node's distance from the centre.
void addLight(const GlowKernels& kernels, LightGrid& grid, float gx, float gy, float radius,
              const float (&colour)[3]) {
    kernels.addLight({grid.at(0, 0, 0), grid.stride,
                      static_cast<std::ptrdiff_t>(grid.stride) * grid.gh, grid.gw, grid.gh, gx, gy,
                      radius, colour});
}

/// Adds to the fine grid the light of coarse, whose node (i + 1, j + 1) stands on the fine
/// node (2i, 2j), blended between the four coarse nodes around each fine one on either axis
/// (Catmull-Rom, halfway); only the fine rows [top, bottom] and columns [from, to] change.
void addCoarse(const GlowKernels& kernels, LightGrid& fine, LightGrid& coarse, int from, int to,
               int top, int bottom) {
    // First along the coarse rows that count, to the fine columns; then down to the fine rows.
    const int first = top / 2, last = bottom / 2 + 3;
    // Room past the last column for the rows made eight columns at a time.
    const std::size_t width = static_cast<std::size_t>(fine.gw) + 16;
    std::vector<float> rows(static_cast<std::size_t>(last - first + 1) * width);
    for (int c = 0; c < 3; ++c) {
        for (int cj = first; cj <= last; ++cj) {
            kernels.coarseToFine(coarse.at(c, 0, cj),
                                 &rows[static_cast<std::size_t>(cj - first) * width], from, to);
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

}  // namespace

void addPixelsOneByOne(const CellRow& cells, int from, int to) {
    for (int x = from; x < to; ++x) {
        for (int k = 0; k < 4; ++k) {
            const std::size_t lane = static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(k);
            std::uint16_t light = cells.upper[lane];
            std::uint8_t* byte = cells.first + lane;
            for (int r = 0; r < cells.rows; ++r, byte += cells.pitch) {
                *byte = static_cast<std::uint8_t>(std::min(*byte + (light >> 8), 255));
                light = static_cast<std::uint16_t>(light + cells.delta[lane]);
            }
        }
    }
}

const GlowKernels& referenceGlowKernels() {
    static constexpr GlowKernels kernels{addLight, coarseToFine, packNodes, addCellRow};
    return kernels;
}

float glowFalloff(float r) {
    if (r <= 0)
        return 1;
    if (r >= 1)
        return 0;
    return 1 - r * r * (3 - 2 * r);
}

void composeGlows(SDL_Surface& target, const std::vector<Glow>& glows, const SDL_Rect& clip) {
    const GlowKernels* fast = sse2GlowKernels();
    composeGlowsWith(fast ? *fast : referenceGlowKernels(), target, glows, clip);
}

// ---- 6. The pass ----------------------------------------------------------------------------

namespace {

bool shows(const Glow& g) {
    return g.diameter > 0 && g.colour.a != 0;
}

/// Where the burst lands: the pixels [x0, x1) x [y0, y1) its lights reach inside the clip,
/// the grid's step in pixels (node (i, j) stands at the centre of pixel (x0 + i step,
/// y0 + j step)) and its size, one more node than the pixels need on each axis for the
/// interpolation at the far edge.
struct Extent {
    int x0, y0, x1, y1;
    int step, gw, gh;
};

/// The burst's extent, or nothing when no light of it shows inside the clip.
std::optional<Extent> burstExtent(const std::vector<Glow>& glows, const SDL_Rect& clip) {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    float biggest = 0;
    for (const Glow& g : glows) {
        if (!shows(g))
            continue;
        const float r = g.diameter / 2;
        minX = std::min(minX, g.centre.x - r);
        maxX = std::max(maxX, g.centre.x + r);
        minY = std::min(minY, g.centre.y - r);
        maxY = std::max(maxY, g.centre.y + r);
        biggest = std::max(biggest, g.diameter);
    }
    if (biggest <= 0)
        return std::nullopt;
    Extent e{};
    e.x0 = std::max(clip.x, static_cast<int>(std::floor(minX)));
    e.x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(maxX)));
    e.y0 = std::max(clip.y, static_cast<int>(std::floor(minY)));
    e.y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(maxY)));
    if (e.x0 >= e.x1 || e.y0 >= e.y1)
        return std::nullopt;
    e.step = std::clamp(static_cast<int>(biggest / kNodesPerBiggestLight), 1, kCoarsestStep);
    e.gw = (e.x1 - 1 - e.x0) / e.step + 2;
    e.gh = (e.y1 - 1 - e.y0) / e.step + 2;
    return e;
}

/// Sums every light of the burst on the grid: the smallest land whole on the nodes around
/// their centres, the biggest go on a grid twice as coarse that is then blended in.
void sumLights(const GlowKernels& kernels, const std::vector<Glow>& glows, const Extent& e,
               LightGrid& grid) {
    LightGrid coarse(0, 0);
    float left = std::numeric_limits<float>::max(), top = left;
    float right = std::numeric_limits<float>::lowest(), bottom = right;
    const float fstep = static_cast<float>(e.step);
    for (const Glow& g : glows) {
        if (!shows(g))
            continue;
        const float strength = g.colour.a / 255.0f;
        const float colour[3] = {g.colour.r * strength, g.colour.g * strength,
                                 g.colour.b * strength};
        const float gx = (g.centre.x - 0.5f - e.x0) / fstep;
        const float gy = (g.centre.y - 0.5f - e.y0) / fstep;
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
                if (ni < 0 || nj < 0 || ni >= e.gw || nj >= e.gh)
                    continue;
                for (int c = 0; c < 3; ++c) *grid.at(c, ni, nj) += colour[c] * (light * w[k]);
            }
        } else if (radius >= kCoarseRadius) {
            if (coarse.planes.empty())
                coarse = LightGrid((e.gw - 1) / 2 + 4, (e.gh - 1) / 2 + 4);
            addLight(kernels, coarse, gx / 2 + 1, gy / 2 + 1, radius / 2, colour);
            left = std::min(left, gx - radius);
            right = std::max(right, gx + radius);
            top = std::min(top, gy - radius);
            bottom = std::max(bottom, gy + radius);
        } else {
            addLight(kernels, grid, gx, gy, radius, colour);
        }
    }
    if (!coarse.planes.empty()) {
        // The blend reaches three fine nodes past the last coarse node with light.
        auto fineIndex = [](float v, int last) { return std::clamp(floorToInt(v), 0, last); };
        addCoarse(kernels, grid, coarse, fineIndex(left - 3, e.gw - 1),
                  fineIndex(right + 4, e.gw - 1), fineIndex(top - 3, e.gh - 1),
                  fineIndex(bottom + 4, e.gh - 1));
    }
}

/// The runs of pixels [start, end) of a cell row that touch a cell bright at a corner (b0 and
/// b1: the bright nodes of the rows above and below), widened to whole blocks of four pixels
/// and merged where they meet. lit is scratch of gw nodes.
void brightRuns(const std::uint8_t* b0, const std::uint8_t* b1, const Extent& e, int width,
                std::vector<std::uint8_t>& lit, std::vector<int>& runs) {
    runs.clear();
    for (int i = 0; i < e.gw; ++i) lit[i] = b0[i] | b1[i];
    for (int i = 0; i + 1 < e.gw; ++i) {
        if (!(lit[i] | lit[i + 1]))
            continue;
        const int runFrom = i;
        while (i + 2 < e.gw && (lit[i + 1] | lit[i + 2])) ++i;
        const int start = runFrom * e.step / 4 * 4;
        const int end = std::min(((i + 1) * e.step + 3) / 4 * 4, width);
        if (!runs.empty() && start <= runs.back())
            runs.back() = end;
        else
            runs.insert(runs.end(), {start, end});
    }
}

}  // namespace

void composeGlowsWith(const GlowKernels& kernels, SDL_Surface& target,
                      const std::vector<Glow>& glows, const SDL_Rect& clipIn) {
    // Four bytes a pixel, each colour a whole byte of it (every 8888 format).
    const SDL_PixelFormat& f = *target.format;
    if (glows.empty() || f.BytesPerPixel != 4 || f.Rloss || f.Gloss || f.Bloss || f.Rshift % 8 ||
        f.Gshift % 8 || f.Bshift % 8)
        return;
    const SDL_Rect bounds{0, 0, target.w, target.h};
    SDL_Rect clip;
    if (SDL_IntersectRect(&clipIn, &bounds, &clip) != SDL_TRUE)
        return;
    const std::optional<Extent> extent = burstExtent(glows, clip);
    if (!extent)
        return;
    const Extent& e = *extent;
    LightGrid grid(e.gw, e.gh);
    sumLights(kernels, glows, e, grid);

    // The light times 256 for the pass over the pixels, four lanes a node in the byte order
    // of the target (the fourth, not a colour, stays dark); and which nodes are bright enough
    // to show. A pixel between four nodes gets no more than the brightest of them, so where
    // all four are below half a level it adds nothing once rounded.
    const int lanes[3] = {f.Rshift / 8, f.Gshift / 8, f.Bshift / 8};
    const std::size_t count = static_cast<std::size_t>(e.gw) * static_cast<std::size_t>(e.gh);
    // (Room for three nodes more: a row may be made four nodes at a time.)
    const auto nodes = unfilled<float>((count + 3) * 4);
    std::vector<std::uint8_t> bright(count + 3);
    const int dark = 6 - lanes[0] - lanes[1] - lanes[2];  // the lane that is not a colour
    for (int j = 0; j < e.gh; ++j) {
        const float* planes[3] = {grid.at(0, 0, j), grid.at(1, 0, j), grid.at(2, 0, j)};
        kernels.packNodes(planes, lanes, dark, e.gw, &nodes[static_cast<std::size_t>(j) * e.gw * 4],
                          &bright[static_cast<std::size_t>(j) * e.gw]);
    }

    const bool locked = SDL_MUSTLOCK(&target);
    if (locked && SDL_LockSurface(&target) != 0)
        return;
    // Row by row of cells (the pixels between two rows of nodes): the light of the upper row of
    // nodes spread over its pixels, and how much it changes from one line of pixels to the
    // next on the way to the lower row, also spread. Only the runs of four pixels that touch
    // a bright cell are visited, every line of the cell row in one go.
    const int width = e.x1 - e.x0;
    // Only what the runs need is spread, and only that is read.
    const auto upper = unfilled<std::uint16_t>(std::size_t(width) * 4);
    const auto delta = unfilled<std::uint16_t>(std::size_t(width) * 4);
    std::vector<std::uint8_t> lit(static_cast<std::size_t>(e.gw));
    std::vector<int> runs;  // [start, end) pairs, in pixels
    for (int j = 0; j + 1 < e.gh; ++j) {
        const std::uint8_t* b0 = &bright[static_cast<std::size_t>(j) * e.gw];
        brightRuns(b0, b0 + e.gw, e, width, lit, runs);
        if (runs.empty())
            continue;
        const float* row = &nodes[static_cast<std::size_t>(j) * e.gw * 4];
        const int y = e.y0 + j * e.step;
        CellRow cells{row,
                      row + static_cast<std::ptrdiff_t>(e.gw) * 4,
                      &runs,
                      e.step,
                      width,
                      upper.get(),
                      delta.get(),
                      static_cast<std::uint8_t*>(target.pixels) +
                          static_cast<std::ptrdiff_t>(y) * target.pitch +
                          static_cast<std::ptrdiff_t>(e.x0) * 4,
                      target.pitch,
                      std::min(y + e.step, e.y1) - y};
        kernels.addCellRow(cells);
    }
    if (locked)
        SDL_UnlockSurface(&target);
}

}  // namespace platform
