/*
 * Turns text into textures and sizes, caching at each stage: font name to file, name and pixel
 * size to open font, and text with its style to a texture or a size. Both renderText and
 * measureText rasterise at device pixels and divide by the scale, so their results are in points.
 * They share the fonts kept by open, which gets its file from resolve.
 */
#include "platform/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

/// SDL_ttf cannot make surfaces wider than this (and a label that wide is off screen anyway):
/// longer text is cut to what fits.
constexpr int kMaxTextPixels = 4096;
constexpr int kMaxPixelSize = 512;

/// Byte length of the first `count` UTF-8 code points of text.
std::size_t utf8Prefix(const std::string& text, int count) {
    // Steps over one lead byte, then over continuation bytes (10xxxxxx), so a character is never
    // split: for "aéb" a count of 2 gives 3 bytes.
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int pixelSizeFor(float pointSize, float pixelScale) {
    const float px = std::round(pointSize * (pixelScale > 0 ? pixelScale : 1));
    // Written as a negation so that NaN also ends up as 1. A 12.5 point font at scale 2 gives 25
    // pixels, and 0.3 at scale 1 rounds to 0 and is raised to 1.
    if (!(px >= 1))
        return 1;
    return std::min(static_cast<int>(px), kMaxPixelSize);
}

}  // namespace

FontLibrary::FontLibrary() {
    ttfReady_ = TTF_Init() == 0;
}

FontLibrary::~FontLibrary() {
    open_.clear();  // every font closes before SDL_ttf goes
    if (ttfReady_)
        TTF_Quit();
}

std::optional<FontFile> FontLibrary::resolve(const std::string& name) {
    if (const auto it = resolved_.find(name); it != resolved_.end())
        return it->second;
    std::optional<FontFile> file = resolver_.resolve(name);
    // A name with no match is stored as nullopt, so it is not searched for again.
    resolved_[name] = file;
    return file;
}

_TTF_Font* FontLibrary::open(const std::string& name, int pixelSize) {
    const auto key = std::make_pair(name, pixelSize);
    if (const auto it = open_.find(key); it != open_.end())
        return it->second.get();
    FontPtr font;
    if (ttfReady_) {
        if (const auto file = resolve(name)) {
            font.reset(TTF_OpenFontIndex(file->path.c_str(), pixelSize, file->index));
        }
    }
    // The map owns the font; callers borrow this pointer, which stays valid until open_ is
    // cleared.
    _TTF_Font* raw = font.get();
    open_[key] = std::move(font);  // a failure is remembered too: no retry every frame
    return raw;
}

std::shared_ptr<Texture> FontLibrary::renderText(Renderer& renderer, const std::string& text,
                                                 const std::string& fontName, float pointSize,
                                                 Color4B colour) {
    if (text.empty())
        return nullptr;
    const float scale = renderer.pixelScale() > 0 ? renderer.pixelScale() : 1;
    const int pixelSize = pixelSizeFor(pointSize, scale);
    // The scale is part of the key because equal pixel sizes can differ in points: 10 points at
    // 1.5 and 15 points at 1 both give 15 pixels. The renderer is included because a texture
    // belongs to the one that made it.
    const TextKey key{text,
                      fontName,
                      pixelSize,
                      static_cast<int>(std::lround(scale * 1000)),
                      (std::uint32_t{colour.r} << 24) | (std::uint32_t{colour.g} << 16) |
                          (std::uint32_t{colour.b} << 8) | colour.a,
                      renderer.sdl()};
    if (const auto* kept = rendered_.find(key))
        return *kept;
    _TTF_Font* font = open(fontName, pixelSize);
    if (font == nullptr)
        return nullptr;

    std::string line = text;
    int extent = 0;
    int count = 0;
    // count comes back in characters, not bytes, hence utf8Prefix. If measuring fails, the text is
    // kept whole.
    if (TTF_MeasureUTF8(font, line.c_str(), kMaxTextPixels, &extent, &count) == 0) {
        const std::size_t fits = utf8Prefix(line, count);
        if (fits < line.size())
            line.resize(fits);
    }
    if (line.empty())
        return nullptr;
    const SDL_Color c{colour.r, colour.g, colour.b, colour.a};
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, line.c_str(), c));
    if (!surface)
        return nullptr;
    const Size points{static_cast<float>(surface->w) / scale,
                      static_cast<float>(surface->h) / scale};
    auto texture = renderer.createTexture(surface.get(), points);
    // Only a success is kept, so a failed texture is tried again on the next call.
    if (texture)
        rendered_.put(key, texture);
    return texture;
}

Size FontLibrary::measureText(const std::string& text, const std::string& fontName, float pointSize,
                              float pixelScale) {
    const float scale = pixelScale > 0 ? pixelScale : 1;
    const int pixelSize = pixelSizeFor(pointSize, scale);
    // Colour and renderer do not affect the size, so fixed values let all of them share one entry.
    const TextKey key{text, fontName, pixelSize, static_cast<int>(std::lround(scale * 1000)),
                      0,    nullptr};
    if (const Size* kept = measured_.find(key))
        return *kept;
    _TTF_Font* font = open(fontName, pixelSize);
    if (font == nullptr)
        return {};
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return {};
    return measured_.put(key, {static_cast<float>(w) / scale, static_cast<float>(h) / scale});
}

}  // namespace platform
