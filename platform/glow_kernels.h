#pragma once
// The glow's four inner loops, which the pass over a burst (glow.cpp) calls a row at a time:
// a plain reference that does one value at a time (glow.cpp), and, where the processor has
// SSE2 and the build does not ask for the portable path (VANTREL_PORTABLE_GLOW), kernels that
// do four or eight at a time (glow_sse2.cpp). Both give the same bytes. For the glow and its
// tests only.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/glow.h"

namespace platform {

/// A node never adds more than full brightness: beyond it the pixel is white whatever lies
/// beneath, and each channel of the light must fit its byte.
inline constexpr float kGlowBrightest = 255;

/// floor and ceil to an int, without the library's calls (the processor may lack a rounding
/// instruction); for values well inside the range of an int.
inline int floorToInt(float v) {
    const int i = static_cast<int>(v);
    return i - (v < static_cast<float>(i));
}
inline int ceilToInt(float v) {
    const int i = static_cast<int>(v);
    return i + (v > static_cast<float>(i));
}

/// One light on a grid of nodes: its centre (gx, gy) and radius in nodes, and its colour (red,
/// green, blue: the colour times the strength). The grid is gw x gh nodes in three planes, one
/// a colour, the red one at red; rows are stride floats apart (with room for three nodes past
/// each row's end), planes plane floats apart.
struct LightDisc {
    float* red;
    std::ptrdiff_t stride, plane;
    int gw, gh;
    float gx, gy, radius;
    const float* colour;
};

/// One row of nodes that a light reaches: nodes [from, to] of the row whose red plane starts
/// at red, inverse = 1 / the light's radius in nodes, and the row's squared distance from the
/// centre in radii.
struct LightRow {
    float* red;
    std::ptrdiff_t plane;
    int from, to;
    float gx, inverse, dy2;
    const float* colour;
};

/// Calls addRow for each row of nodes inside the light's circle. Only the nodes of a row
/// inside the circle, unless the light is so small (in radius fewer nodes than this) that
/// finding them costs more than visiting its whole square.
inline constexpr float kGlowSquareRadius = 12;
template <typename AddRow>
void forEachLightRow(const LightDisc& light, AddRow addRow) {
    const float gx = light.gx, gy = light.gy, radius = light.radius;
    const int i0 = std::max(0, ceilToInt(gx - radius));
    const int i1 = std::min(light.gw - 1, floorToInt(gx + radius));
    if (i0 > i1)
        return;
    const int j0 = std::max(0, ceilToInt(gy - radius));
    const int j1 = std::min(light.gh - 1, floorToInt(gy + radius));
    const float inverse = 1 / radius;
    for (int j = j0; j <= j1; ++j) {
        const float dy = (static_cast<float>(j) - gy) * inverse;
        const float dy2 = dy * dy;
        int from = i0, to = i1;
        if (radius >= kGlowSquareRadius) {
            const float half = radius * std::sqrt(std::max(0.0f, 1 - dy2));
            from = std::max(i0, ceilToInt(gx - half));
            to = std::min(i1, floorToInt(gx + half));
        }
        addRow(LightRow{light.red + j * light.stride, light.plane, from, to, gx, inverse, dy2,
                        light.colour});
    }
}

/// One row of cells (the pixels between two rows of nodes, step pixels apart): the nodes of
/// the upper and lower rows (four lanes a node in the byte order of the target, the light
/// times 256), the runs of pixels to light as [start, end) pairs (blocks of four, or to the
/// width), and the first of the rows lines of pixels, each pitch bytes below the last.
/// upper and delta are scratch rows of width pixels (four 16-bit lanes each).
struct CellRow {
    const float* row;
    const float* next;
    const std::vector<int>* runs;
    int step, width;
    std::uint16_t* upper;
    std::uint16_t* delta;
    std::uint8_t* first;
    int pitch, rows;
};

struct GlowKernels {
    /// Adds the light's colour times the falloff at each node inside its circle (each row as
    /// forEachLightRow gives it).
    void (*addLight)(const LightDisc& light);
    /// Fills fine columns [from, to] of fine from one row of the twice as coarse grid, whose
    /// node k + 1 stands on fine column 2k: the coarse node on even columns, halfway between
    /// the two around it (Catmull-Rom) on odd ones. Both rows have room past their end (the
    /// fine 16 floats, the coarse 3 nodes) that the kernel may write and read.
    void (*coarseToFine)(const float* coarse, float* fine, int from, int to);
    /// Turns gw nodes of three colour planes into four lanes each (lanes[c] the lane of colour
    /// c, dark the lane that is no colour), the light clamped to full brightness and times 256;
    /// bright[i] is 1 where node i adds at least half a level. The kernel may write three nodes
    /// past the end of nodes and bright (into the next row, which is made after it).
    void (*packNodes)(const float* const planes[3], const int lanes[3], int dark, int gw,
                      float* nodes, std::uint8_t* bright);
    /// Adds the light of the row's runs to its pixels: between two nodes each lane of a pixel
    /// steps by the same amount, across and down; whole levels are added to each byte with
    /// saturation.
    void (*addCellRow)(const CellRow& cells);
};

/// Adds to the lines of the row the light spread for pixels [from, to) (cells.upper and
/// cells.delta): upper on the first line, upper plus delta on the next, plus delta again on the
/// one after and so on (16-bit lanes, the light times 256, wrapping as 16-bit numbers do),
/// each lane's whole levels added to its byte with saturation. One pixel at a time: the
/// reference's last step, and what the SSE2 kernels do with the end of a run.
void addPixelsOneByOne(const CellRow& cells, int from, int to);

/// The plain kernels, one value at a time.
const GlowKernels& referenceGlowKernels();
/// The SSE2 kernels, or null where this build has none (the portable path).
const GlowKernels* sse2GlowKernels();

/// composeGlows with the kernels given (composeGlows takes the SSE2 ones when there are).
void composeGlowsWith(const GlowKernels& kernels, SDL_Surface& target,
                      const std::vector<Glow>& glows, const SDL_Rect& clip);

}  // namespace platform
