#include "platform/font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace platform {

namespace {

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

}  // namespace

struct FontResolver::Fonts {
    FcConfig* config = nullptr;  // our own configuration, destroyed with the resolver
};

FontResolver::FontResolver() : fonts_(std::make_unique<Fonts>()) {
    fonts_->config = FcInitLoadConfigAndFonts();
}

FontResolver::~FontResolver() {
    if (fonts_->config)
        FcConfigDestroy(fonts_->config);
}

std::optional<FontFile> FontResolver::resolve(const std::string& name) {
    FcConfig* config = fonts_->config;
    if (config == nullptr)
        return std::nullopt;
    const auto& table = gameFonts();
    const auto known =
        std::find_if(table.begin(), table.end(), [&](const GameFont& f) { return f.name == name; });
    if (known == table.end())
        return match(config, patternFor(name));
    std::optional<FontFile> file;
    for (const auto& candidate : known->candidates) {
        auto found = match(config, candidate.pattern);
        if (found && equalsIgnoringCase(found->family, candidate.family))
            return found;
        if (!file)
            file = std::move(found);  // fontconfig's own fallback, if all else fails
    }
    return file;
}

}  // namespace platform
