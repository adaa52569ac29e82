/*
 * Turns picture, shape and light draws given in points into SDL renderer calls. Pictures and
 * lights wait in queued_; submitQueued works out which of them a later opaque picture hides, drops
 * those and issues the rest in order. Filled and stroked shapes, clears and clip changes are not
 * queued: they submit the queue first and act at once, so the painting order is that of the calls.
 * Since clip changes empty the queue, one batch is drawn under one clip. A texture loaded from a
 * .png may be swapped at draw time for an @2x or @4x variant, kept with the texture after the
 * first look for it.
 */
#include "platform/renderer.h"

#include <cstdio>
#include <cstring>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <numbers>

#include "platform/picture_file.h"

namespace platform {

namespace {

// The first id is 1, and the atomic counter keeps ids distinct across threads. copy() compares ids
// rather than addresses, because a new texture can be given a freed one's address.
std::uint32_t nextTextureId() {
    static std::atomic<std::uint32_t> counter{0};
    return ++counter;
}

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_FRect toSdl(const Rect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX());
    const float y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX());
    const float y1 = std::min(a.maxY(), b.maxY());
    return makeRect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

/// Whether every pixel of the surface is fully opaque (false when that is not plain to see: a
/// colour key, a palette, a format of fewer bytes with alpha).
bool everyPixelOpaque(SDL_Surface& surface) {
    const SDL_PixelFormat& f = *surface.format;
    if (SDL_HasColorKey(&surface) || f.palette != nullptr)
        return false;
    // Without alpha bits a pixel has nothing to be transparent with, so the pixels need not be
    // read.
    if (f.Amask == 0)
        return true;
    if (f.BytesPerPixel != 4)
        return false;
    const bool locked = SDL_MUSTLOCK(&surface);
    if (locked && SDL_LockSurface(&surface) != 0)
        return false;
    bool opaque = true;
    for (int y = 0; opaque && y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface.pixels) + std::ptrdiff_t(y) * surface.pitch);
        // ANDing the row's pixels together leaves an alpha bit set only if all of them have it. A
        // single pixel with alpha 254 clears the lowest bit, so the result no longer equals the
        // mask and the outer loop ends after that row.
        Uint32 all = f.Amask;
        for (int x = 0; x < surface.w; ++x) all &= row[x];
        opaque = all == f.Amask;
    }
    if (locked)
        SDL_UnlockSurface(&surface);
    return opaque;
}

/// Where SDL puts a point on the output: the logical size's scale and letterbox.
struct PixelSpace {
    float sx = 1, sy = 1;  // pixels a point
    float ox = 0, oy = 0;  // the letterbox's corner, in pixels
    float px(float x) const { return ox + x * sx; }
    float py(float y) const { return oy + y * sy; }
    /// Every pixel the rectangle (in points) touches.
    PixelRect outward(const Rect& r) const {
        return {
            static_cast<int>(std::floor(px(r.minX()))), static_cast<int>(std::floor(py(r.minY()))),
            static_cast<int>(std::ceil(px(r.maxX()))), static_cast<int>(std::ceil(py(r.maxY())))};
    }
    PixelRect viewport;  // the pixels of the logical screen
};

PixelSpace pixelSpaceOf(SDL_Renderer* renderer) {
    PixelSpace s;
    SDL_RenderGetScale(renderer, &s.sx, &s.sy);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer, &view);
    // SDL reports the viewport in points, already divided by the scale, so multiplying gives
    // pixels back: x = 10 at scale 2 is a letterbox of 20 pixels. The offsets must be set before
    // outward() is called below, as it uses them.
    s.ox = static_cast<float>(view.x) * s.sx;
    s.oy = static_cast<float>(view.y) * s.sy;
    s.viewport = s.outward(makeRect(0, 0, static_cast<float>(view.w), static_cast<float>(view.h)));
    return s;
}

std::shared_ptr<Texture> wrap(SDL_Texture* raw, Size pointSize) {
    if (raw == nullptr)
        return nullptr;
    // Ownership is taken before the query, so the texture is released when the query fails.
    TexturePtr texture(raw);
    int w = 0;
    int h = 0;
    if (SDL_QueryTexture(raw, nullptr, nullptr, &w, &h) != 0)
        return nullptr;
    SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(std::move(texture), w, h, pointSize.width, pointSize.height);
}

}  // namespace

Texture::Texture(TexturePtr texture, int pixelWidth, int pixelHeight, float pointWidth,
                 float pointHeight)
    : texture_(std::move(texture)),
      pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      pointWidth_(pointWidth),
      pointHeight_(pointHeight),
      id_(nextTextureId()) {}

Renderer::Renderer(SDL_Renderer* renderer, float pixelScale)
    : renderer_(renderer), pixelScale_(pixelScale) {}

// Returns null when the picture cannot be loaded. If the plain .png is absent but its @2x file
// exists, a 64x40 sharper file becomes a 32x20 texture measured as 32x20 points, with the 64x40
// pixels as its scale 2 variant.
std::shared_ptr<Texture> Renderer::loadTexture(const std::string& path) {
    const bool png = path.size() > 4 && path.ends_with(".png");
    std::error_code missing;
    if (png && !std::filesystem::exists(path, missing)) {
        // Only the sharper picture was shipped (the page carries no x1 files): the x1 picture
        // is made from it, and it stays on as the @2x variant.
        const std::string sharperFile = path.substr(0, path.size() - 4) + "@2x.png";
        std::error_code ec;
        if (!std::filesystem::exists(sharperFile, ec))
            return loadTexture1x(path);
        SurfacePtr loaded = loadPicture(sharperFile, "picture");
        // The stretch below works between 32-bit surfaces of one format, so the loaded picture is
        // first brought to the format of its half-size copy.
        SurfacePtr sharp(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)
                                : nullptr);
        // An odd side has no exact half, and the variant would not be exactly twice the picture.
        if (!sharp || sharp->w % 2 != 0 || sharp->h % 2 != 0)
            return nullptr;
        SurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, sharp->w / 2, sharp->h / 2, 32,
                                                       SDL_PIXELFORMAT_RGBA32));
        if (!half || SDL_SoftStretchLinear(sharp.get(), nullptr, half.get(), nullptr) != 0)
            return nullptr;
        const Size points{static_cast<float>(half->w), static_cast<float>(half->h)};
        auto texture = createTexture(half.get(), points);
        if (texture) {
            texture->file_ = path;
            // Entering the variant here spares variantOf from reading the @2x file again. Both
            // textures carry the same point size, so swapping them never changes the layout.
            texture->variants_.push_back({2, createTexture(sharp.get(), points)});
        }
        return texture;
    }
    return loadTexture1x(path);
}

// One pixel counts as one point here. file_ is set only for names ending in .png, which lets
// variantOf cut four characters off to build a variant's name; a texture without file_ is always
// drawn as it is.
std::shared_ptr<Texture> Renderer::loadTexture1x(const std::string& path) {
    SurfacePtr surface = loadPicture(path, "picture");
    if (!surface)
        return nullptr;
    const Size points{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    auto texture = createTexture(surface.get(), points);
    if (texture && path.size() > 4 && path.ends_with(".png"))
        texture->file_ = path;
    return texture;
}

int Renderer::variantScaleFor(float pixelScale) {
    // The nearest variant at or above the output: never drawn smaller than it has pixels for,
    // except above x4, where the largest we have is stretched.
    if (pixelScale <= 1.0f)
        return 1;
    // 1.5 and 2 give 2, while 2.5 and 3 give 4. The result is a power of two, which the halving
    // loop in variantOf relies on.
    return pixelScale <= 2.0f ? 2 : 4;
}

const Texture& Renderer::variantOf(const Texture& t) {
    if (t.file_.empty())
        return t;
    // Tries the wanted scale and then the smaller ones: at x3 output that is @4x, then @2x, then
    // the picture itself.
    for (int scale = variantScaleFor(pixelScale_); scale > 1; scale /= 2) {
        auto known = std::find_if(t.variants_.begin(), t.variants_.end(),
                                  [scale](const Texture::Variant& v) { return v.scale == scale; });
        if (known == t.variants_.end()) {
            // "name.png" -> "name@2x.png". Loaded once, on the first draw that needs it; a
            // file of the wrong size is not this picture's variant and is left out.
            const std::string file =
                t.file_.substr(0, t.file_.size() - 4) + "@" + std::to_string(scale) + "x.png";
            std::shared_ptr<Texture> sharper;
            SurfacePtr surface = loadPicture(file, "picture");
            const Size points = t.pointSize();
            if (surface && surface->w == static_cast<int>(std::lround(points.width)) * scale &&
                surface->h == static_cast<int>(std::lround(points.height)) * scale)
                sharper = createTexture(surface.get(), points);
            // A null is stored too, so a missing or ill-sized file is looked for once and not
            // again on later draws. The push may move the vector's contents, hence the fresh
            // iterator on the next line.
            t.variants_.push_back({scale, std::move(sharper)});
            known = std::prev(t.variants_.end());
        }
        if (known->texture)
            return *known->texture;
    }
    return t;
}

std::shared_ptr<Texture> Renderer::createTexture(const std::uint32_t* rgba, int w, int h,
                                                 Size pointSize) {
    if (rgba == nullptr || w <= 0 || h <= 0)
        return nullptr;
    // The surface only borrows the caller's buffer for the copy below.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(rgba), w, h,
                                                          32, w * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        return nullptr;
    // SDL copies the pixels into the texture, so neither the surface nor the caller's buffer is
    // needed after this returns.
    return createTexture(surface.get(), pointSize);
}

std::shared_ptr<Texture> Renderer::createTexture(SDL_Surface* surface, Size pointSize) {
    if (surface == nullptr || renderer_ == nullptr)
        return nullptr;
    auto texture = wrap(SDL_CreateTextureFromSurface(renderer_, surface), pointSize);
    // Opacity is worked out once, while the pixels are at hand, because submitQueued needs it for
    // each queued draw of the texture.
    if (texture)
        texture->opaque_ = everyPixelOpaque(*surface);
    return texture;
}

void Renderer::clear(Color4B colour) {
    // Pictures queued earlier belong under the clear; issued after it, they would show on the
    // cleared output.
    submitQueued();
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderClear(renderer_);
}

void Renderer::flush() {
    submitQueued();
    SDL_RenderFlush(renderer_);
}

// Works in two passes over the queue: the first records the pixels each draw can touch and whether
// it covers them completely, the second issues what hiddenDraws leaves. extents must keep one
// entry per queued draw, in the same order, because the flags are read by queue index.
void Renderer::submitQueued() {
    if (queued_.empty())
        return;
    // Nothing reaches past the output (or, for lights, their clip).
    const PixelSpace space = pixelSpaceOf(renderer_);
    std::vector<DrawExtent> extents;
    extents.reserve(queued_.size());
    for (const QueuedDraw& c : queued_) {
        // A null texture marks a burst of lights from drawGlows, whose centres, diameters and clip
        // are already in pixels. Pictures are still in points.
        if (!c.texture) {
            // Lights only add to what lies beneath; a picture over all of them hides them.
            PixelRect reach{c.clip.x1, c.clip.y1, c.clip.x0, c.clip.y0};
            // reach starts inside out, from the clip's far corner to its near one, so that the
            // first light sets it. With a clip of 0..100, a light at 50 of diameter 20 gives
            // min(100, 40) = 40 and max(0, 60) = 60.
            for (const Glow& g : c.glows) {
                const float r = g.diameter / 2;
                reach.x0 = std::min(reach.x0, static_cast<int>(std::floor(g.centre.x - r)));
                reach.y0 = std::min(reach.y0, static_cast<int>(std::floor(g.centre.y - r)));
                reach.x1 = std::max(reach.x1, static_cast<int>(std::ceil(g.centre.x + r)));
                reach.y1 = std::max(reach.y1, static_cast<int>(std::ceil(g.centre.y + r)));
            }
            extents.push_back({reach.intersection(c.clip), false});
            continue;
        }
        const float x0 = space.px(c.destination.minX());
        const float y0 = space.py(c.destination.minY());
        const float x1 = space.px(c.destination.maxX());
        const float y1 = space.py(c.destination.maxY());
        DrawExtent e;
        e.reach = space.outward(c.destination);
        // Corners on whole pixels: every renderer fills exactly those pixels.
        auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
        // A draw hides what is beneath only if it replaces the pixels completely: opaque texture,
        // full tint alpha, plain blending and no partly covered edge pixels. At scale 1.5 an edge
        // at 10 points falls on pixel 15 and qualifies, while one at 11 falls on 16.5 and does
        // not.
        e.hides = c.texture->opaque() && c.tint.a == 255 && c.blend == BlendMode::Alpha &&
                  whole(x0) && whole(y0) && whole(x1) && whole(y1);
        // Rounds instead of going outward: an edge computed as 30.0002 would otherwise claim pixel
        // column 30, which the picture does not fill, and something visible there could be
        // dropped.
        if (e.hides)
            e.reach = {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                       static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))};
        e.reach = e.reach.intersection(space.viewport);
        extents.push_back(e);
    }
    const std::vector<bool> hidden = hiddenDraws(extents);
    std::vector<Glow> lights;  // bursts met one after another, summed together
    PixelRect lightsClip;
    float lightsBiggest = 0;
    auto biggest = [](const std::vector<Glow>& glows) {
        float d = 0;
        for (const Glow& g : glows) d = std::max(d, g.diameter);
        return d;
    };
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        if (hidden[i]) {
            ++hiddenDrawCount_;
            continue;
        }
        const QueuedDraw& d = queued_[i];
        if (d.texture) {
            // Lights gathered so far lie beneath this picture, so they must be composed before it
            // is copied.
            composeLights(lights, lightsClip);
            copy(d);
            continue;
        }
        // Bursts of lights of about the same size share one grid and one pass over the
        // pixels; a spark beside a fireball keeps its own finer grid.
        const float size = biggest(d.glows);
        // Sizes may differ by half at most, either way: 10 and 14 join (14 <= 15), 10 and 16 do
        // not. lightsBiggest grows with the group, so 20 may still join after 10 and 14. A
        // different clip also starts a new group, since a group is composed under a single clip.
        const bool together = !lights.empty() && d.clip == lightsClip &&
                              size <= 1.5f * lightsBiggest && lightsBiggest <= 1.5f * size;
        if (!together) {
            composeLights(lights, lightsClip);
            lightsClip = d.clip;
            lightsBiggest = 0;
        }
        lightsBiggest = std::max(lightsBiggest, size);
        lights.insert(lights.end(), d.glows.begin(), d.glows.end());
    }
    // Composes the group left open when the queue ends with lights.
    composeLights(lights, lightsClip);
    // Also lets go of the shared textures the queue was holding.
    queued_.clear();  // keeps its room for the next batch
}

// Empties glows once they are composed, so the caller can gather the next group in the same
// vector.
void Renderer::composeLights(std::vector<Glow>& glows, const PixelRect& clip) {
    if (glows.empty() || !softwareTarget_)
        return;
    SDL_RenderFlush(renderer_);  // what was drawn before lies beneath
    const SDL_Rect rect{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
    composeGlows(*softwareTarget_, glows, rect);
    glows.clear();
}

// The source is in pixels of the picture passed in, whatever variant is drawn. For a 32-pixel
// picture with a 64-pixel variant k is 2, and a source of (8, 0, 16, 16) becomes (16, 0, 32, 32).
// The destination is in points and stays as given.
void Renderer::drawTexture(const Texture& picture, const Rect& sourceInPicture, const Rect& dest,
                           Color4B tint, BlendMode blend) {
    // A draw that is clipped away does not cause a variant to be loaded.
    const Texture& texture = clippedOut_ ? picture : variantOf(picture);
    Rect source = sourceInPicture;
    if (&texture != &picture) {
        const float k = float(texture.pixelWidth()) / float(picture.pixelWidth());
        source = makeRect(source.origin.x * k, source.origin.y * k, source.size.width * k,
                          source.size.height * k);
    }
    // The recorder sees clipped-out draws too, marked as such, and sees them when they are asked
    // for, before any hidden ones are dropped.
    if (recorder_)
        recorder_(DrawCall{texture.id(), texture.sdl(), source, dest, tint, blend, clippedOut_});
    if (clippedOut_)
        return;
    // The queue shares ownership, so the caller may drop the texture before the batch is
    // submitted. This requires the texture to be owned by a shared_ptr already; otherwise
    // shared_from_this throws.
    queued_.push_back({texture.shared_from_this(), source, dest, tint, blend, {}, {}});
}

void Renderer::copy(const QueuedDraw& c) {
    const Texture& texture = *c.texture;
    SDL_Texture* sdl = texture.sdl();
    // SDL keeps tint and blend mode with the texture, so they need no resetting while the same
    // texture repeats unchanged. Only the last draw is remembered: going from A to B and back to A
    // sets A again. Code that changes these on a texture elsewhere must keep the three remembered
    // values in step.
    if (texture.id() != lastTextureId_ || !(c.tint == lastTint_) || c.blend != lastBlend_) {
        SDL_SetTextureColorMod(sdl, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(sdl, c.tint.a);
        SDL_SetTextureBlendMode(sdl, toSdl(c.blend));
        lastTextureId_ = texture.id();
        lastTint_ = c.tint;
        lastBlend_ = c.blend;
    }
    // SDL takes the source in whole pixels but the destination in fractions, so only the source is
    // rounded.
    const SDL_Rect src{static_cast<int>(std::lround(c.source.origin.x)),
                       static_cast<int>(std::lround(c.source.origin.y)),
                       static_cast<int>(std::lround(c.source.size.width)),
                       static_cast<int>(std::lround(c.source.size.height))};
    const SDL_FRect dst = toSdl(c.destination);
    SDL_RenderCopyF(renderer_, sdl, &src, &dst);
}

void Renderer::fillRect(const Rect& rect, Color4B colour) {
    if (clippedOut_ || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    submitQueued();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const SDL_FRect r = toSdl(rect);
    // The callback holds r by reference, so it must be run before fillRect returns and not be
    // stored. The colour arrives as an argument, leaving the choice to whoever calls it.
    fillShape(ShapeKind::Rectangle, rect, 0, colour, [this, &r](Color4B c) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &r);
    });
}

// issue draws the shape in the colour it is given. Without a software target it runs exactly once,
// with the colour unchanged.
void Renderer::fillShape(ShapeKind kind, const Rect& rect, float radius, Color4B colour,
                         const std::function<void(Color4B)>& issue) {
    if (softwareTarget_)
        shapes_.fill(renderer_, *softwareTarget_, kind, rect, radius, colour, issue);
    else
        issue(colour);
}

namespace {

// Enough segments a quarter circle that the corners look round at x3.
constexpr int kCornerSegments = 8;

/// The outline of a rounded rectangle, clockwise from the top right corner's start: four
/// quarter circles of kCornerSegments + 1 points each, joined by the straight edges.
std::vector<SDL_FPoint> roundedOutline(const Rect& rect, float radius) {
    // With y growing downward, rising angles run clockwise on screen. The first corner goes from
    // its top point (-90 degrees) to its right one (0), and the last ends at the top again, where
    // callers join it to the first point.
    const struct {
        float x, y, startAngle;
    } corners[4] = {
        {rect.maxX() - radius, rect.minY() + radius, -std::numbers::pi_v<float> / 2},
        {rect.maxX() - radius, rect.maxY() - radius, 0},
        {rect.minX() + radius, rect.maxY() - radius, std::numbers::pi_v<float> / 2},
        {rect.minX() + radius, rect.minY() + radius, std::numbers::pi_v<float>},
    };
    std::vector<SDL_FPoint> points;
    points.reserve(4 * (kCornerSegments + 1));
    for (const auto& corner : corners) {
        // Both ends of the arc are included, giving 9 points a corner and 36 in all. The count
        // does not depend on the radius, even at 0, which lets strokeRoundedRect pair two outlines
        // point by point.
        for (int i = 0; i <= kCornerSegments; ++i) {
            const float a =
                corner.startAngle + (std::numbers::pi_v<float> / 2) * i / kCornerSegments;
            points.push_back({corner.x + radius * std::cos(a), corner.y + radius * std::sin(a)});
        }
    }
    return points;
}

}  // namespace

void Renderer::fillRoundedRect(const Rect& rect, float radius, Color4B colour) {
    if (clippedOut_ || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    // Half the shorter side is the most a corner can take before arcs overlap: a radius of 30 on a
    // 100x40 rectangle becomes 20. The sizes are known to be positive here, so the clamp's bounds
    // are in order.
    radius = std::clamp(radius, 0.0f, std::min(rect.size.width, rect.size.height) / 2);
    if (radius < 0.5f) {
        fillRect(rect, colour);
        return;
    }
    // A fan of triangles from the centre over the outline.
    std::vector<SDL_Vertex> vertices;
    vertices.push_back(SDL_Vertex{
        {rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2}, {}, {0, 0}});
    for (const SDL_FPoint& p : roundedOutline(rect, radius))
        vertices.push_back(SDL_Vertex{p, {}, {0, 0}});
    // Vertex 0 is the centre, so outline point i is vertex 1 + i. The modulo closes the fan: with
    // 36 points, i = 35 gives the triangle 0, 36, 1.
    const int outline = static_cast<int>(vertices.size()) - 1;
    std::vector<int> indices;
    indices.reserve(static_cast<std::size_t>(outline) * 3);
    for (int i = 0; i < outline; ++i) {
        indices.push_back(0);
        indices.push_back(1 + i);
        indices.push_back(1 + (i + 1) % outline);
    }
    submitQueued();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    fillShape(ShapeKind::Triangles, rect, radius, colour, [&](Color4B colour) {
        // The vertices are recoloured on each call, so the same geometry can be issued again in
        // another colour. The parameter shadows the method's own colour.
        for (SDL_Vertex& v : vertices) v.color = {colour.r, colour.g, colour.b, colour.a};
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    });
}

void Renderer::strokeRoundedRect(const Rect& rect, float radius, float width, Color4B colour) {
    if (clippedOut_ || width <= 0 || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    // Limiting the band to half the shorter side keeps the inner rectangle from turning inside
    // out: a width of 15 on a 100x20 rectangle becomes 10, leaving an inner one of 80x0.
    const float w = std::min(width, std::min(rect.size.width, rect.size.height) / 2);
    radius = std::clamp(radius, 0.0f, std::min(rect.size.width, rect.size.height) / 2);
    if (radius < 0.5f) {
        strokeRect(rect, w, colour);
        return;
    }
    // A band of quads between the outline and the same outline moved in by the width (its
    // corners keep their centres, so the band is as wide all round).
    const Rect inner = makeRect(rect.minX() + w, rect.minY() + w, rect.size.width - 2 * w,
                                rect.size.height - 2 * w);
    const std::vector<SDL_FPoint> outer = roundedOutline(rect, radius);
    // Taking w off the radius as well as the sides leaves the corner centres in place. When w
    // exceeds the radius, the inner corners collapse to sharp ones but still yield 36 points.
    std::vector<SDL_FPoint> in = roundedOutline(inner, std::max(0.0f, radius - w));
    const SDL_Color c{colour.r, colour.g, colour.b, colour.a};
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(outer.size() * 2);
    // Outer points get even indices and inner ones odd, so pair i is 2i and 2i + 1.
    for (std::size_t i = 0; i < outer.size(); ++i) {
        vertices.push_back(SDL_Vertex{outer[i], c, {0, 0}});
        vertices.push_back(SDL_Vertex{in[i], c, {0, 0}});
    }
    const int n = static_cast<int>(outer.size());
    std::vector<int> indices;
    indices.reserve(static_cast<std::size_t>(n) * 6);
    for (int i = 0; i < n; ++i) {
        const int a = 2 * i;
        const int b = 2 * ((i + 1) % n);
        // Two triangles make the quad between neighbouring pairs. The last one wraps round: i = 35
        // gives a = 70 and b = 0, so the triangles are 70, 71, 0 and 0, 71, 1.
        for (int k : {a, a + 1, b, b, a + 1, b + 1}) indices.push_back(k);
    }
    submitQueued();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

// The side bars fit between the top and bottom ones, so a translucent colour is not blended twice
// in the corners. A 20x10 rectangle with width 2 gets two bars of 20x2 and two of 2x6. If the
// sides have no height left, fillRect skips them.
void Renderer::strokeRect(const Rect& rect, float width, Color4B colour) {
    if (width <= 0)
        return;
    const float w = std::min(width, std::min(rect.size.width, rect.size.height) / 2);
    if (w <= 0)
        return;
    fillRect(makeRect(rect.minX(), rect.minY(), rect.size.width, w), colour);
    fillRect(makeRect(rect.minX(), rect.maxY() - w, rect.size.width, w), colour);
    fillRect(makeRect(rect.minX(), rect.minY() + w, w, rect.size.height - 2 * w), colour);
    fillRect(makeRect(rect.maxX() - w, rect.minY() + w, w, rect.size.height - 2 * w), colour);
}

// Takes the lights in points. With a software target they are queued as one burst in pixels;
// otherwise, or while recording, each becomes an additive copy of a small disc texture.
void Renderer::drawGlows(std::vector<Glow> glows) {
    if (clippedOut_ || glows.empty())
        return;
    // A recording benchmark replays copies: it gets the copies.
    if (softwareTarget_ && !recorder_) {
        const PixelSpace space = pixelSpaceOf(renderer_);
        PixelRect clip = space.viewport;
        if (!clips_.empty()) {
            // The clip travels with the burst because composeGlows is handed its rectangle
            // directly and not through SDL's clip.
            clip = clip.intersection(space.outward(clips_.back()));
            if (clip.empty())
                return;
        }
        for (Glow& g : glows) {
            g.centre = {space.px(g.centre.x), space.py(g.centre.y)};
            g.diameter *= space.sx;
        }
        queued_.push_back({nullptr, {}, {}, {}, BlendMode::Additive, std::move(glows), clip});
        return;
    }
    // The disc is made on first use and kept. If that fails nothing is drawn, and the next call
    // tries again.
    if (!glowDisc_) {
        constexpr int kSide = 32;
        std::vector<std::uint32_t> disc(kSide * kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Distances are taken at pixel centres, so the disc is symmetric: x = 0 gives
                // -0.96875 and x = 31 gives 0.96875. In the corners the distance exceeds 1, so
                // glowFalloff must accept that, and its result must stay within 0..1 to fit the
                // alpha byte.
                const float dx = (float(x) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
                const float dy = (float(y) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
                const float k = glowFalloff(std::sqrt(dx * dx + dy * dy));
                // RGBA32: bytes R, G, B, A in memory.
                const std::uint8_t bytes[4] = {255, 255, 255, std::uint8_t(std::lround(k * 255))};
                std::memcpy(&disc[std::size_t(y) * kSide + std::size_t(x)], bytes, 4);
            }
        }
        glowDisc_ = createTexture(disc.data(), kSide, kSide, {kSide, kSide});
        if (!glowDisc_)
            return;
    }
    const Rect source =
        makeRect(0, 0, float(glowDisc_->pixelWidth()), float(glowDisc_->pixelHeight()));
    // The disc is white, so the tint alone gives the light its colour.
    for (const Glow& g : glows) {
        const float r = g.diameter / 2;
        drawTexture(*glowDisc_, source,
                    makeRect(g.centre.x - r, g.centre.y - r, g.diameter, g.diameter), g.colour,
                    BlendMode::Additive);
    }
}

// Nested clips can only narrow. The queue goes out first because SDL applies the clip in force
// when a draw is issued, not when it was queued.
void Renderer::pushClip(const Rect& rect) {
    submitQueued();
    clips_.push_back(clips_.empty() ? rect : intersection(clips_.back(), rect));
    applyClip();
}

// With no clip pushed this still submits the queue but otherwise leaves drawing unclipped.
void Renderer::popClip() {
    submitQueued();
    if (!clips_.empty())
        clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        clippedOut_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // SDL's clip rectangle is in logical points (it scales it with the logical size) but
    // whole numbers: round outward so a clip never cuts into what it should show. An empty
    // rectangle would switch SDL's clipping off, so an empty clip skips drawing instead.
    const Rect& r = clips_.back();
    const int x0 = static_cast<int>(std::floor(r.minX()));
    const int y0 = static_cast<int>(std::floor(r.minY()));
    const int x1 = static_cast<int>(std::ceil(r.maxX()));
    const int y1 = static_cast<int>(std::ceil(r.maxY()));
    // The size is tested apart from the rounded corners because rounding can widen nothing into
    // something: a zero-width clip at 10.5 becomes 10..11.
    clippedOut_ = r.size.width <= 0 || r.size.height <= 0 || x1 <= x0 || y1 <= y0;
    // SDL keeps its previous clip here, so drawing methods must check clippedOut_ themselves.
    if (clippedOut_)
        return;
    const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &clip);
}

// An empty function ends the recording. While one is set, drawGlows uses disc copies even with a
// software target.
void Renderer::setRecorder(std::function<void(const DrawCall&)> recorder) {
    recorder_ = std::move(recorder);
}

}  // namespace platform
