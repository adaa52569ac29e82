#include "platform/font_resolver.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace platform {

namespace {

/// Where the page's file system holds the packed faces (see web/web.cmake).
constexpr const char* kPackedFonts = "/fonts/";

struct PackedFont {
    std::string_view name;    // the game's font name, also the packed file's name
    std::string_view family;  // the free family the desktop picks for it
};

/// The faces the desktop's table picks, packed under the game's names when the page is built.
constexpr std::array<PackedFont, 4> kFonts{{
    {"Helvetica", "Liberation Sans"},
    {"Helvetica-Bold", "Liberation Sans"},
    {"TrebuchetMS-Bold", "Open Sans"},
    {"Marker Felt", "Comic Neue"},
}};

}  // namespace

struct FontResolver::Fonts {};

FontResolver::FontResolver() = default;
FontResolver::~FontResolver() = default;

std::optional<FontFile> FontResolver::resolve(const std::string& name) {
    auto known = std::find_if(kFonts.begin(), kFonts.end(),
                              [&](const PackedFont& f) { return f.name == name; });
    if (known == kFonts.end())
        known = kFonts.begin();  // any other name: the plain sans, as fontconfig would give
    FontFile file;
    file.path = std::string(kPackedFonts) + std::string(known->name);
    file.family = known->family;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file.path, ec))
        return std::nullopt;
    return file;
}

}  // namespace platform
