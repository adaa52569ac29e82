#include "platform/software_shapes.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sdl_handles.h"

namespace platform {

namespace {

// Enough for a screen's worth of dialogues, buttons and rings; the oldest goes first.
constexpr std::size_t kRemembered = 48;
// What tells how often SDL covered a pixel: half-white, blended over black again and again.
constexpr Color4B kProbe{255, 255, 255, 128};
// A pixel covered more often than this is not read back (nothing the game draws does it).
constexpr int kMostCovers = 4;

template <class T>
void remember(std::vector<T>& list, T item) {
    if (list.size() >= kRemembered)
        list.erase(list.begin());
    list.push_back(std::move(item));
}

/// Blends a run of pixels once by the tables.
void blendRun(std::uint32_t* pixels, int n, const std::array<int, 4>& shifts,
              const std::array<std::array<std::uint8_t, 256>, 4>& table) {
    const int s0 = shifts[0], s1 = shifts[1], s2 = shifts[2], s3 = shifts[3];
    const std::uint8_t* t0 = table[0].data();
    const std::uint8_t* t1 = table[1].data();
    const std::uint8_t* t2 = table[2].data();
    const std::uint8_t* t3 = table[3].data();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = pixels[i];
        pixels[i] =
            std::uint32_t(t0[(p >> s0) & 0xFF]) << s0 | std::uint32_t(t1[(p >> s1) & 0xFF]) << s1 |
            std::uint32_t(t2[(p >> s2) & 0xFF]) << s2 | std::uint32_t(t3[(p >> s3) & 0xFF]) << s3;
    }
}

/// v * k / 255 rounded down, for v, k <= 255 (exact: (x * 0x8081) >> 23 is x / 255 for
/// every x up to 255 * 255).
constexpr std::uint32_t times255th(std::uint32_t v, std::uint32_t k) {
    return (v * k * 0x8081u) >> 23;
}

/// Blends a run of pixels once where every channel becomes keep * v / 255 + its own `add`
/// (the pixel `add` holds them in place): SDL's blended rectangle, in whole registers.
void scaleAndAddRun(std::uint32_t* pixels, int n, std::uint32_t keep, std::uint32_t add) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i plus = _mm_set1_epi32(static_cast<int>(add));
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), k);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), k);
        lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, magic), 7);
        hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, magic), 7);
        // Each channel's sum is at most 255: bytes never carry into each other.
        const __m128i out = _mm_add_epi8(_mm_packus_epi16(lo, hi), plus);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), out);
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t p = pixels[i];
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= times255th((p >> shift) & 0xFF, keep) << shift;
        pixels[i] = out + add;
    }
}

/// One blend of a pixel by the tables.
std::uint32_t blended(std::uint32_t p, const std::array<int, 4>& shifts,
                      const std::array<std::array<std::uint8_t, 256>, 4>& table) {
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= std::uint32_t(table[c][(p >> shifts[c]) & 0xFF]) << shifts[c];
    return out;
}

bool readable(const SDL_Surface& target) {
    const SDL_PixelFormat& f = *target.format;
    // Four channels of eight bits, each a whole byte of the pixel.
    const bool bytes = f.BytesPerPixel == 4 && f.Amask != 0 && f.Rloss == 0 && f.Gloss == 0 &&
                       f.Bloss == 0 && f.Aloss == 0 && f.Rshift % 8 == 0 && f.Gshift % 8 == 0 &&
                       f.Bshift % 8 == 0 && f.Ashift % 8 == 0;
    return bytes && !SDL_MUSTLOCK(&target) && target.pixels != nullptr;
}

std::uint32_t* row(SDL_Surface& s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) +
                                            std::ptrdiff_t(y) * s.pitch);
}

}  // namespace

void SoftwareShapes::fill(SDL_Renderer* renderer, SDL_Surface& target, ShapeKind kind,
                          const Rect& rect, float radius, Color4B colour,
                          const std::function<void(Color4B)>& issue) {
    if (!readable(target)) {
        issue(colour);
        return;
    }
    Key key;
    key.kind = kind;
    key.rect = rect;
    key.radius = radius;
    SDL_RenderGetScale(renderer, &key.scaleX, &key.scaleY);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer, &view);
    key.viewport = {view.x, view.y, view.w, view.h};
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        key.clip = {clip.x, clip.y, clip.w, clip.h};
    }
    key.width = target.w;
    key.height = target.h;
    key.format = target.format->format;

    const bool known = std::any_of(shapes_.begin(), shapes_.end(),
                                   [&key](const Shape& s) { return s.key == key; });
    if (!known && std::find(seen_.begin(), seen_.end(), key) == seen_.end()) {
        remember(seen_, key);
        issue(colour);
        return;
    }
    const Shape& shape = shapeFor(renderer, target, key, issue);
    const Blend& blend = blendFor(kind, colour, key.format);
    if (!shape.usable || !blend.usable) {
        issue(colour);
        return;
    }
    SDL_RenderFlush(renderer);  // what SDL was asked to draw before lies beneath
    // A colour that hides what it covers (the opaque panel) is one value wherever it lands.
    const std::uint32_t anyPixel = blended(0, blend.shifts, blend.table);
    const bool constant = std::all_of(blend.table.begin(), blend.table.end(), [](const auto& t) {
        return std::all_of(t.begin(), t.end(), [&t](std::uint8_t v) { return v == t[0]; });
    });
    for (const Span& span : shape.spans) {
        std::uint32_t* pixels = row(target, span.y);
        if (constant) {
            std::fill(pixels + span.x0, pixels + span.x1, anyPixel);
            continue;
        }
        for (int k = 0; k < span.count; ++k) {
            if (blend.scales)
                scaleAndAddRun(pixels + span.x0, span.x1 - span.x0, blend.keep, anyPixel);
            else
                blendRun(pixels + span.x0, span.x1 - span.x0, blend.shifts, blend.table);
        }
    }
    ++filledByHand_;
}

const SoftwareShapes::Shape& SoftwareShapes::shapeFor(SDL_Renderer* renderer, SDL_Surface& target,
                                                      const Key& key,
                                                      const std::function<void(Color4B)>& issue) {
    for (const Shape& s : shapes_)
        if (s.key == key)
            return s;

    Shape shape;
    shape.key = key;
    // The pixels one, two... probes leave over black, and the colour for the probe.
    const Color4B probe = key.kind == ShapeKind::Rectangle ? Color4B{255, 255, 255, 255} : kProbe;
    const Blend& probeBlend = blendFor(key.kind, probe, key.format);
    std::array<std::uint32_t, kMostCovers + 1> covered{};
    for (int k = 1; k <= kMostCovers; ++k)
        covered[k] = blended(covered[k - 1], probeBlend.shifts, probeBlend.table);

    // SDL draws the probe over a cleared target, which then gets its pixels back.
    SDL_RenderFlush(renderer);
    const std::size_t bytes = std::size_t(target.h) * std::size_t(target.pitch);
    std::vector<std::uint8_t> saved(static_cast<const std::uint8_t*>(target.pixels),
                                    static_cast<const std::uint8_t*>(target.pixels) + bytes);
    std::memset(target.pixels, 0, bytes);
    issue(probe);
    SDL_RenderFlush(renderer);
    shape.usable = probeBlend.usable;
    for (int y = 0; y < target.h && shape.usable; ++y) {
        const std::uint32_t* pixels = row(target, y);
        for (int x = 0; x < target.w;) {
            const std::uint32_t p = pixels[x];
            if (p == 0) {
                ++x;
                continue;
            }
            const auto* found = std::find(covered.begin() + 1, covered.end(), p);
            if (found == covered.end()) {
                shape.usable = false;
                break;
            }
            const int start = x;
            while (x < target.w && pixels[x] == p) ++x;
            shape.spans.push_back({y, start, x, int(found - covered.begin())});
        }
    }
    std::memcpy(target.pixels, saved.data(), bytes);
    if (!shape.usable)
        shape.spans.clear();
    remember(shapes_, std::move(shape));
    return shapes_.back();
}

const SoftwareShapes::Blend& SoftwareShapes::blendFor(ShapeKind kind, Color4B colour,
                                                      std::uint32_t format) {
    for (const Blend& b : blends_)
        if (b.kind == kind && b.colour == colour && b.format == format)
            return b;

    Blend blend;
    blend.kind = kind;
    blend.colour = colour;
    blend.format = format;
    // A row holding every value in every channel, blended over by SDL as the shape would be.
    SurfacePtr ramp(SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, format));
    RendererPtr sdl(ramp ? SDL_CreateSoftwareRenderer(ramp.get()) : nullptr);
    if (sdl && readable(*ramp)) {
        std::uint32_t* pixels = row(*ramp, 0);
        for (int v = 0; v < 256; ++v) {
            const auto u = static_cast<Uint8>(v);
            pixels[v] = SDL_MapRGBA(ramp->format, u, u, u, u);
        }
        SDL_SetRenderDrawBlendMode(sdl.get(), SDL_BLENDMODE_BLEND);
        if (kind == ShapeKind::Rectangle) {
            SDL_SetRenderDrawColor(sdl.get(), colour.r, colour.g, colour.b, colour.a);
            SDL_RenderFillRect(sdl.get(), nullptr);
        } else {
            // One triangle well beyond the row on every side.
            const SDL_Color c{colour.r, colour.g, colour.b, colour.a};
            const SDL_Vertex corners[3] = {
                {{-16, -16}, c, {0, 0}}, {{1024, -16}, c, {0, 0}}, {{-16, 1024}, c, {0, 0}}};
            SDL_RenderGeometry(sdl.get(), nullptr, corners, 3, nullptr, 0);
        }
        SDL_RenderFlush(sdl.get());
        const SDL_PixelFormat& f = *ramp->format;
        blend.shifts = {f.Rshift, f.Gshift, f.Bshift, f.Ashift};
        for (int v = 0; v < 256; ++v)
            for (int c = 0; c < 4; ++c)
                blend.table[c][v] =
                    static_cast<std::uint8_t>((pixels[v] >> blend.shifts[c]) & 0xFF);
        blend.usable = true;
        // Where every channel is kept in the same share and something added (a blended
        // rectangle), whole registers of pixels blend at once.
        blend.keep = 255u - colour.a;
        blend.scales = true;
        for (int c = 0; c < 4; ++c)
            for (int v = 0; v < 256; ++v)
                blend.scales = blend.scales &&
                               blend.table[c][v] ==
                                   times255th(std::uint32_t(v), blend.keep) + blend.table[c][0];
    }
    remember(blends_, blend);
    return blends_.back();
}

}  // namespace platform
