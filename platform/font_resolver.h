#pragma once
// Finds the file behind a game font name. On a desktop fontconfig matches an explicit table
// of close free families; in a browser the same faces are packed with the game.

#include <memory>
#include <optional>
#include <string>

namespace platform {

struct FontFile {
    std::string path;
    int index = 0;       // face index inside the file (TTF_OpenFontIndex)
    std::string family;  // the family found
};

class FontResolver {
public:
    FontResolver();
    ~FontResolver();
    FontResolver(const FontResolver&) = delete;
    FontResolver& operator=(const FontResolver&) = delete;

    /// The file for a game font name; nullopt when nothing at all matches.
    std::optional<FontFile> resolve(const std::string& name);

private:
    struct Fonts;  // what the resolver searches (fontconfig's configuration on a desktop)
    std::unique_ptr<Fonts> fonts_;
};

}  // namespace platform
