#include "platform/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

// Ours are at most a few hundred kilobytes, x4 variants included.
constexpr std::size_t kMaxPictureBytes = 32u << 20;

// The largest picture we decode. Ours are at most about 1000 x 700; a file whose header claims
// far more is broken or hostile, and decoding it would ask for gigabytes.
constexpr std::uint64_t kMaxSide = 8192;
constexpr std::uint64_t kMaxPixels = std::uint64_t{4096} * 4096;

/// Why bytes are not a PNG within the limits, or empty. Only the signature and the header
/// chunk are read: the decoder checks the rest as it goes.
std::string pngProblem(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(kSignature))
        return "it is no PNG";
    if (bytes.size() < 8 + 8 + 13 || bytes.substr(12, 4) != "IHDR")
        return "its PNG header is missing";
    auto bigEndian = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint64_t w = bigEndian(16);
    const std::uint64_t h = bigEndian(20);
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        return "it claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    return {};
}

}  // namespace

SurfacePtr loadPicture(const std::filesystem::path& path, std::string_view kind) {
    if (!resourceFileUsable(path, kMaxPictureBytes, kind))
        return nullptr;  // said why, unless it is simply missing
    const std::optional<std::string> bytes = readFile(path, kMaxPictureBytes);
    if (!bytes)
        return nullptr;
    if (const std::string problem = pngProblem(*bytes); !problem.empty()) {
        std::fprintf(stderr, "vantrel: %.*s %s not loaded: %s\n", static_cast<int>(kind.size()),
                     kind.data(), path.c_str(), problem.c_str());
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (source == nullptr)
        return nullptr;
    // IMG_LoadPNG_RW leaves the source open; SDL_RWclose frees it.
    SurfacePtr surface(IMG_LoadPNG_RW(source));
    SDL_RWclose(source);
    return surface;
}

}  // namespace platform
