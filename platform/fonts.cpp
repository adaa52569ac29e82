#include "platform/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace platform {

namespace {

/// SDL_ttf cannot make surfaces wider than this (and a label that wide is off screen anyway):
/// longer text is cut to what fits.
constexpr int kMaxTextPixels = 4096;
constexpr int kMaxPixelSize = 512;

struct Candidate {
    const char* pattern;  // fontconfig pattern
    const char* family;   // the family that counts as a real match
};

struct GameFont {
    const char* name;
    std::vector<Candidate> candidates;  // first installed one wins
};

/// The game's font names and the free families closest to them. Helvetica has metric twins
/// in Liberation Sans; Trebuchet's bold is a humanist sans (Open Sans Bold is close); Marker
/// Felt is a casual marker hand (Comic Neue Bold). DejaVu Sans is always there.
const std::vector<GameFont>& gameFonts() {
    static const std::vector<GameFont> table = {
        {"Helvetica", {{"Liberation Sans", "Liberation Sans"}, {"DejaVu Sans", "DejaVu Sans"}}},
        {"Helvetica-Bold",
         {{"Liberation Sans:bold", "Liberation Sans"}, {"DejaVu Sans:bold", "DejaVu Sans"}}},
        {"TrebuchetMS-Bold",
         {{"Open Sans:bold", "Open Sans"}, {"DejaVu Sans:bold", "DejaVu Sans"}}},
        {"Marker Felt", {{"Comic Neue:bold", "Comic Neue"}, {"DejaVu Sans:bold", "DejaVu Sans"}}},
    };
    return table;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// "Family-Style" (PostScript style) as a fontconfig pattern; fontconfig itself would read
/// the part after "-" as a size.
std::string patternFor(const std::string& name) {
    const auto dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0)
        return name;
    const std::string family = name.substr(0, dash);
    const std::string style = name.substr(dash + 1);
    std::string pattern = family;
    std::string lower;
    for (char c : style) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("bold") != std::string::npos)
        pattern += ":bold";
    if (lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos) {
        pattern += ":italic";
    }
    if (pattern == family && !style.empty())
        pattern += ":style=" + style;
    return pattern;
}

std::optional<FontFile> match(FcConfig* config, const std::string& patternText) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText.c_str()));
    if (pattern == nullptr)
        return std::nullopt;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (found == nullptr)
        return std::nullopt;
    std::optional<FontFile> file;
    FcChar8* path = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        file = FontFile{};
        file->path = reinterpret_cast<const char*>(path);
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch)
            file->index = index;
        FcChar8* family = nullptr;
        if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch && family) {
            file->family = reinterpret_cast<const char*>(family);
        }
    }
    FcPatternDestroy(found);
    return file;
}

/// Byte length of the first `count` UTF-8 code points of text.
std::size_t utf8Prefix(const std::string& text, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int pixelSizeFor(float pointSize, float pixelScale) {
    const float px = std::round(pointSize * (pixelScale > 0 ? pixelScale : 1));
    if (!(px >= 1))
        return 1;
    return std::min(static_cast<int>(px), kMaxPixelSize);
}

}  // namespace

FontLibrary::FontLibrary() {
    ttfReady_ = TTF_Init() == 0;
    config_ = FcInitLoadConfigAndFonts();
}

FontLibrary::~FontLibrary() {
    open_.clear();  // every font closes before SDL_ttf goes
    if (ttfReady_)
        TTF_Quit();
    if (config_)
        FcConfigDestroy(config_);
}

std::optional<FontFile> FontLibrary::resolve(const std::string& name) {
    if (const auto it = resolved_.find(name); it != resolved_.end())
        return it->second;
    std::optional<FontFile> file;
    if (config_ != nullptr) {
        const auto& table = gameFonts();
        const auto known = std::find_if(table.begin(), table.end(),
                                        [&](const GameFont& f) { return f.name == name; });
        if (known != table.end()) {
            for (const auto& candidate : known->candidates) {
                auto found = match(config_, candidate.pattern);
                if (found && equalsIgnoringCase(found->family, candidate.family)) {
                    file = std::move(found);
                    break;
                }
                if (!file)
                    file = std::move(found);  // fontconfig's own fallback, if all else fails
            }
        } else {
            file = match(config_, patternFor(name));
        }
    }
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
    _TTF_Font* font = open(fontName, pixelSizeFor(pointSize, scale));
    if (font == nullptr)
        return nullptr;

    std::string line = text;
    int extent = 0;
    int count = 0;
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
    return renderer.createTexture(surface.get(), points);
}

Size FontLibrary::measureText(const std::string& text, const std::string& fontName, float pointSize,
                              float pixelScale) {
    const float scale = pixelScale > 0 ? pixelScale : 1;
    _TTF_Font* font = open(fontName, pixelSizeFor(pointSize, scale));
    if (font == nullptr)
        return {};
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return {};
    return {static_cast<float>(w) / scale, static_cast<float>(h) / scale};
}

}  // namespace platform
