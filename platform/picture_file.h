#pragma once
// Picture files as the game ships them: PNG only, and no larger than the limits, checked on
// the file's own header before anything is decoded.

#include <filesystem>
#include <string_view>

#include "platform/sdl_handles.h"

namespace platform {

/// The PNG in path, decoded; null when it is missing, unusable (kind names it in the one line
/// said about that: "picture", "icon"), no PNG, or claims more pixels than the limits. The
/// bytes checked are the bytes decoded: the file is read once.
SurfacePtr loadPicture(const std::filesystem::path& path, std::string_view kind);

}  // namespace platform
