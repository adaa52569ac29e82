#pragma once
// Fonts by the names the game asks for ("Helvetica", "TrebuchetMS-Bold", "Marker Felt",
// "Helvetica-Bold" for the bold system font), found by the FontResolver and rasterised with
// SDL_ttf.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/font_resolver.h"
#include "platform/geometry.h"
#include "platform/recent_cache.h"
#include "platform/renderer.h"
#include "platform/sdl_handles.h"

namespace platform {

class FontLibrary {
public:
    FontLibrary();  // initialises SDL_ttf, torn down with the library
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The file for a game font name; nullopt when nothing at all matches.
    std::optional<FontFile> resolve(const std::string& name);

    /// Renders one line of UTF-8 text, anti-aliased, at pointSize * renderer.pixelScale()
    /// pixels, so the returned texture's pointSize() is the text's size in points.
    /// Returns null for empty text or when the font cannot be opened (the label stays empty).
    /// The last few texts rendered are kept: a notice shown again (or rendered ahead, while a
    /// scene is made) costs its frame nothing.
    std::shared_ptr<Texture> renderText(Renderer& renderer, const std::string& text,
                                        const std::string& fontName, float pointSize,
                                        Color4B colour);

    /// The size the text would take, in points, without rendering it (the last few are kept).
    Size measureText(const std::string& text, const std::string& fontName, float pointSize,
                     float pixelScale);

private:
    _TTF_Font* open(const std::string& name, int pixelSize);

    // text, font, pixel size, scale (x 1000), colour as 0xRRGGBBAA, the renderer it was made
    // for (textures belong to one)
    using TextKey = std::tuple<std::string, std::string, int, int, std::uint32_t, const void*>;
    RecentCache<TextKey, std::shared_ptr<Texture>> rendered_{32};
    RecentCache<TextKey, Size> measured_{64};
    std::map<std::string, std::optional<FontFile>> resolved_;
    std::map<std::pair<std::string, int>, FontPtr> open_;
    FontResolver resolver_;
    bool ttfReady_ = false;
};

}  // namespace platform
