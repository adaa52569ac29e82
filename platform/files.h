#pragma once
// Reading and durably replacing small files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The whole file, or nullopt when it is missing, unreadable or larger than maxBytes.
std::optional<std::string> readFile(const std::filesystem::path& path,
                                    std::size_t maxBytes = 64u << 20);

/// Replaces path with data so that a crash at any moment leaves either the old file or the
/// new one, never a mix: temporary file beside the target, write all, fsync, close, rename,
/// fsync the folder. On failure the temporary file is removed, the old file is untouched and
/// false is returned.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view data);

}  // namespace platform
