/*
 * Packs bytes into one zlib stream and unpacks it again; the unpacked length is not stored beside
 * the stream, so the caller must keep it for decompressBytes.
 */
#include "platform/compression.h"

#include <zlib.h>

namespace platform {

std::vector<std::uint8_t> compressBytes(std::span<const std::uint8_t> data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};  // only when memory runs out
    }
    // compress2 has replaced the worst-case bound in size with the length it wrote.
    out.resize(size);
    return out;
}

std::optional<std::vector<std::uint8_t>> decompressBytes(std::span<const std::uint8_t> blob,
                                                         std::size_t size, std::string* error) {
    auto fail = [error](const char* why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::vector<std::uint8_t> out(size);
    // One byte more than expected tells a blob that holds more than it said.
    out.push_back(0);
    // Goes in as the buffer's capacity, comes back as the bytes written.
    uLongf got = static_cast<uLongf>(out.size());
    uLong used = static_cast<uLong>(blob.size());
    const int status = uncompress2(out.data(), &got, blob.data(), &used);
    if (status == Z_MEM_ERROR)
        return fail("out of memory");
    // With size 100 the buffer has 101 bytes; a blob of 150 fills them all and ends here.
    if (status == Z_BUF_ERROR && got == out.size())
        return fail("it holds more than it says");
    if (status != Z_OK)
        return fail(status == Z_BUF_ERROR ? "it ends early" : "its compressed data is damaged");
    if (got != size)
        return fail("it holds less than it says");
    // Inflating stops at the stream's end, so trailing bytes leave used short.
    if (used != blob.size())
        return fail("something follows its compressed data");
    out.resize(size);
    return out;
}

}  // namespace platform
