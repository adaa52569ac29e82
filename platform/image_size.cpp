/*
 * Reads the first 24 bytes of a PNG and takes width and height from them, once the file check, the
 * signature and the size limits have passed.
 */
#include "platform/image_size.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/files.h"

namespace platform {

namespace {
// As for the pictures the renderer decodes.
constexpr std::uint32_t kMaxSide = 8192;
constexpr std::size_t kMaxImageBytes = 32u << 20;
}  // namespace

std::optional<PixelSize> pngSize(const std::filesystem::path& path) {
    if (checkRegularFile(path, kMaxImageBytes).check != FileCheck::Usable)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    // Signature (8 bytes), chunk length (4), "IHDR" (4), width (4) and height (4) make 24; a
    // shorter file fails the read.
    unsigned char head[24] = {};
    if (!file.read(reinterpret_cast<char*>(head), sizeof head))
        return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // Bytes 0, 0, 1, 64 give 256 + 64 = 320. Each byte is widened before its shift.
    auto bigEndian = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t w = bigEndian(16);
    const std::uint32_t h = bigEndian(20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace platform
