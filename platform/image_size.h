#pragma once
// A picture's size read from its file's header, without decoding it: what a run's
// verification needs of the pictures (a sprite's size is its picture's), with no renderer.

#include <filesystem>
#include <optional>

namespace platform {

struct PixelSize {
    int width = 0;
    int height = 0;
};

/// The width and height a PNG file's header gives; nullopt for a file that is missing, is
/// not a PNG, or claims a size beyond what the game decodes.
std::optional<PixelSize> pngSize(const std::filesystem::path& path);

}  // namespace platform
