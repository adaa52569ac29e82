#pragma once
// Small blobs squeezed with zlib's deflate (the run files). The output carries zlib's own
// check sum, so a damaged blob is found when it is read back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// The data deflated at zlib's best compression, in zlib's format.
std::vector<std::uint8_t> compressBytes(std::span<const std::uint8_t> data);

/// Inflates a blob that compressBytes made of exactly `size` bytes. Never writes or reads
/// past the sizes given, so a hostile blob costs at most `size` bytes of work. nullopt, with
/// the reason in error, when the blob is damaged or does not inflate to exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> decompressBytes(std::span<const std::uint8_t> blob,
                                                         std::size_t size,
                                                         std::string* error = nullptr);

}  // namespace platform
