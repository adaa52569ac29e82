#pragma once
// Fonts by the names the game asks for ("Helvetica", "TrebuchetMS-Bold", "Marker Felt",
// "Helvetica-Bold" for the bold system font), matched through fontconfig to installed free
// families by an explicit table of close matches, and rasterised with SDL_ttf.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/geometry.h"
#include "platform/renderer.h"
#include "platform/sdl_handles.h"

struct _FcConfig;

namespace platform {

struct FontFile {
    std::string path;
    int index = 0;       // face index inside the file (TTF_OpenFontIndex)
    std::string family;  // the family fontconfig returned
};

class FontLibrary {
public:
    FontLibrary();  // initialises SDL_ttf and fontconfig; both are torn down with the library
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The file fontconfig picks for a game font name; nullopt when nothing at all matches.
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
    bool ttfReady_ = false;
    _FcConfig* config_ = nullptr;  // our own fontconfig configuration, destroyed with us
};

}  // namespace platform
