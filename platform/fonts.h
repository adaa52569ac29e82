#pragma once
// Fonts by the names the game asks for ("Helvetica", "TrebuchetMS-Bold", "Marker Felt",
// "Helvetica-Bold" for the bold system font), found by the FontResolver and rasterised with
// SDL_ttf.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/font_resolver.h"
#include "platform/geometry.h"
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
    std::shared_ptr<Texture> renderText(Renderer& renderer, const std::string& text,
                                        const std::string& fontName, float pointSize,
                                        Color4B colour);

    /// The size the text would take, in points, without rendering it.
    Size measureText(const std::string& text, const std::string& fontName, float pointSize,
                     float pixelScale);

private:
    _TTF_Font* open(const std::string& name, int pixelSize);

    std::map<std::string, std::optional<FontFile>> resolved_;
    std::map<std::pair<std::string, int>, FontPtr> open_;
    FontResolver resolver_;
    bool ttfReady_ = false;
};

}  // namespace platform
