// The glow's four inner loops with SSE2, four or eight values at a time: the same bytes as the
// reference kernels of glow.cpp, which say what each loop does. Left out where the processor
// has no SSE2 (the web build) and where the build asks for the portable path
// (VANTREL_PORTABLE_GLOW); sse2GlowKernels() is then null.
//
//   1. A light on its rows of nodes    four nodes at a time, to the end of each row's room
//   2. A coarse row onto fine columns  four coarse nodes to eight fine columns at a time
//   3. Nodes to lanes                  four nodes at a time, three planes turned into lanes
//   4. A row of cells onto its pixels
//      4.1 a cell's first two pixels      4.3 lines of blocks of four pixels from registers
//      4.2 cells spread to rows           4.4 the row: whole cells, or spread runs

#include "platform/glow_kernels.h"

#if defined(__SSE2__) && !defined(VANTREL_PORTABLE_GLOW)

#include <emmintrin.h>

#include <algorithm>
#include <type_traits>

namespace platform {

namespace {

// ---- 1. A light on its rows of nodes -------------------------------------------------------

void addLight(const LightDisc& light) {
    const __m128 first = _mm_setr_ps(0, 1, 2, 3), four = _mm_set1_ps(4);
    const __m128 centre = _mm_set1_ps(light.gx), scale = _mm_set1_ps(1 / light.radius);
    const __m128 one = _mm_set1_ps(1), three = _mm_set1_ps(3), two = _mm_set1_ps(2);
    const __m128 c0 = _mm_set1_ps(light.colour[0]), c1 = _mm_set1_ps(light.colour[1]);
    const __m128 c2 = _mm_set1_ps(light.colour[2]);
    forEachLightRow(light, [&](const LightRow& row) {
        // Into the room past the last node, the nodes past to getting nothing. The nodes'
        // columns as floats are whole numbers, exact.
        const __m128 end = _mm_set1_ps(static_cast<float>(row.to) + 1);
        const __m128 dy2 = _mm_set1_ps(row.dy2);
        __m128 x = _mm_add_ps(_mm_set1_ps(static_cast<float>(row.from)), first);
        for (int i = row.from; i <= row.to; i += 4, x = _mm_add_ps(x, four)) {
            const __m128 dx = _mm_mul_ps(_mm_sub_ps(x, centre), scale);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), dy2);
            const __m128 inside = _mm_and_ps(_mm_cmplt_ps(d2, one), _mm_cmplt_ps(x, end));
            const __m128 k = _mm_and_ps(
                inside,
                _mm_sub_ps(one,
                           _mm_mul_ps(d2, _mm_sub_ps(three, _mm_mul_ps(two, _mm_sqrt_ps(d2))))));
            float* r = row.red + i;
            float* g = r + row.plane;
            float* b = g + row.plane;
            _mm_storeu_ps(r, _mm_add_ps(_mm_loadu_ps(r), _mm_mul_ps(c0, k)));
            _mm_storeu_ps(g, _mm_add_ps(_mm_loadu_ps(g), _mm_mul_ps(c1, k)));
            _mm_storeu_ps(b, _mm_add_ps(_mm_loadu_ps(b), _mm_mul_ps(c2, k)));
        }
    });
}

// ---- 2. A coarse row onto fine columns ------------------------------------------------------

void coarseToFine(const float* coarse, float* fine, int from, int to) {
    // Fine columns 2k - 2 (the coarse node) and 2k - 1 (halfway), four k at a time.
    const __m128 nine = _mm_set1_ps(9), sixteenth = _mm_set1_ps(1.0f / 16);
    for (int k = from / 2 + 1; k <= to / 2 + 1; k += 4) {
        const __m128 a = _mm_loadu_ps(coarse + k - 1), b = _mm_loadu_ps(coarse + k);
        const __m128 c = _mm_loadu_ps(coarse + k + 1), d = _mm_loadu_ps(coarse + k + 2);
        const __m128 mid =
            _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(nine, _mm_add_ps(b, c)), _mm_add_ps(a, d)), sixteenth);
        _mm_storeu_ps(fine + 2 * k - 2, _mm_unpacklo_ps(b, mid));
        _mm_storeu_ps(fine + 2 * k + 2, _mm_unpackhi_ps(b, mid));
    }
}

// ---- 3. Nodes to lanes ----------------------------------------------------------------------

void packNodes(const float* const planes[3], const int lanes[3], int dark, int gw, float* nodes,
               std::uint8_t* bright) {
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(kGlowBrightest);
    const __m128 scale = _mm_set1_ps(256), half = _mm_set1_ps(128);
    for (int i = 0; i < gw; i += 4, nodes += 16) {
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
            _mm_storeu_ps(nodes + 4 * k, v[k]);
            bright[i + k] = static_cast<std::uint8_t>((shows >> k) & 1);
        }
    }
}

// ---- 4. A row of cells onto its pixels ------------------------------------------------------

// 4.1 A cell's first two pixels.

/// The low 16 bits of the nearest whole numbers, a's lanes then b's.
__m128i lows(__m128 a, __m128 b) {
    const __m128i wa = _mm_srai_epi32(_mm_slli_epi32(_mm_cvtps_epi32(a), 16), 16);
    const __m128i wb = _mm_srai_epi32(_mm_slli_epi32(_mm_cvtps_epi32(b), 16), 16);
    return _mm_packs_epi32(wa, wb);
}

/// A cell's first two pixels, light and gain as the reference spreads them, and what each
/// gains two pixels on.
struct Cell {
    __m128i light, lightStep, gain, gainStep;
};

// Inlined where it is used: four registers come back, not a struct in memory.
[[gnu::always_inline]] inline Cell cellAt(const CellRow& cells, int i) {
    const float* a = cells.row + static_cast<std::ptrdiff_t>(i) * 4;
    const float* c = cells.next + static_cast<std::ptrdiff_t>(i) * 4;
    const __m128 va = _mm_loadu_ps(a), vb = _mm_loadu_ps(a + 4);
    const __m128 vc = _mm_loadu_ps(c), vd = _mm_loadu_ps(c + 4);
    const __m128 k = _mm_set1_ps(1.0f / static_cast<float>(cells.step));
    const __m128 ua = _mm_add_ps(va, _mm_set1_ps(128));
    const __m128 du = _mm_mul_ps(_mm_sub_ps(vb, va), k);
    const __m128 ea = _mm_mul_ps(_mm_sub_ps(vc, va), k);
    const __m128 de = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_sub_ps(vd, vb), k), ea), k);
    const __m128 du2 = _mm_add_ps(du, du), de2 = _mm_add_ps(de, de);
    return {lows(ua, _mm_add_ps(ua, du)), lows(du2, du2),
            _mm_packs_epi32(_mm_cvtps_epi32(ea), _mm_cvtps_epi32(_mm_add_ps(ea, de))),
            _mm_packs_epi32(_mm_cvtps_epi32(de2), _mm_cvtps_epi32(de2))};
}

// 4.2 Cells spread to rows: the reference's spreadCells, two pixels at a time.
void spreadCells(const CellRow& cells, int from, int to) {
    for (int i = from; i < to; ++i) {
        const int start = i * cells.step;
        const int end = std::min(start + cells.step, cells.width);
        std::uint16_t* u = cells.upper + static_cast<std::ptrdiff_t>(start) * 4;
        std::uint16_t* d = cells.delta + static_cast<std::ptrdiff_t>(start) * 4;
        const Cell cell = cellAt(cells, i);
        __m128i light = cell.light, gain = cell.gain;
        int x = start;
        for (; x + 2 <= end; x += 2, u += 8, d += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(u), light);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), gain);
            light = _mm_add_epi16(light, cell.lightStep);
            gain = _mm_add_epi16(gain, cell.gainStep);
        }
        if (x < end) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(u), light);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), gain);
        }
    }
}

// 4.3 Lines of blocks of four pixels from registers.

/// Adds the light of kBlocks blocks of four pixels (two registers each) to rows lines, the
/// first at line, each pitch bytes below the last, the light gaining gain each line.
template <int kBlocks>
void addLines(__m128i* light, const __m128i* gain, std::uint8_t* line, int pitch, int rows) {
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

/// addPixelsOneByOne eight pixels at a time (then four), down all the lines, the light kept
/// in registers.
void addPixels(const CellRow& cells, int from, int to) {
    int x = from;
    auto lines = [&](int at, auto blocks) {
        constexpr int kBlocks = decltype(blocks)::value;
        const std::uint16_t* u = cells.upper + static_cast<std::ptrdiff_t>(at) * 4;
        const std::uint16_t* d = cells.delta + static_cast<std::ptrdiff_t>(at) * 4;
        __m128i light[2 * kBlocks], gain[2 * kBlocks];
        for (int k = 0; k < 2 * kBlocks; ++k) {
            light[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + 8 * k));
            gain[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8 * k));
        }
        addLines<kBlocks>(light, gain, cells.first + static_cast<std::ptrdiff_t>(at) * 4,
                          cells.pitch, cells.rows);
    };
    for (; x + 8 <= to; x += 8) lines(x, std::integral_constant<int, 2>{});
    for (; x + 4 <= to; x += 4) lines(x, std::integral_constant<int, 1>{});
    addPixelsOneByOne(cells, x, to);
}

// 4.4 The row.

/// Where a cell is whole blocks of four pixels the runs start at cells: each cell's light goes
/// from its four nodes straight to registers, without the spread rows. A cell cut by the right
/// edge is spread.
void addWholeCells(const CellRow& cells) {
    // Copied out: the stores to the pixels may alias anything, cells too.
    const std::vector<int>& runs = *cells.runs;
    const int step = cells.step, width = cells.width, pitch = cells.pitch, rows = cells.rows;
    std::uint8_t* const first = cells.first;
    for (std::size_t r = 0; r < runs.size(); r += 2) {
        const int runEnd = runs[r + 1];
        for (int i = runs[r] / step; i * step < runEnd; ++i) {
            const int start = i * step;
            if (start + step > width) {
                spreadCells(cells, i, i + 1);
                addPixels(cells, start, runEnd);
                continue;
            }
            const Cell cell = cellAt(cells, i);
            __m128i light[4] = {cell.light}, gain[4] = {cell.gain};
            for (int k = 1; k < step / 2; ++k) {
                light[k] = _mm_add_epi16(light[k - 1], cell.lightStep);
                gain[k] = _mm_add_epi16(gain[k - 1], cell.gainStep);
            }
            std::uint8_t* line = first + static_cast<std::ptrdiff_t>(start) * 4;
            if (step == 8)
                addLines<2>(light, gain, line, pitch, rows);
            else
                addLines<1>(light, gain, line, pitch, rows);
        }
    }
}

void addCellRow(const CellRow& cells) {
    if (cells.step % 4 == 0) {
        addWholeCells(cells);
        return;
    }
    const std::vector<int>& runs = *cells.runs;
    spreadCells(cells, runs.front() / cells.step, (runs.back() - 1) / cells.step + 1);
    for (std::size_t r = 0; r < runs.size(); r += 2) addPixels(cells, runs[r], runs[r + 1]);
}

}  // namespace

const GlowKernels* sse2GlowKernels() {
    static constexpr GlowKernels kernels{addLight, coarseToFine, packNodes, addCellRow};
    return &kernels;
}

}  // namespace platform

#else

namespace platform {

const GlowKernels* sse2GlowKernels() {
    return nullptr;
}

}  // namespace platform

#endif
