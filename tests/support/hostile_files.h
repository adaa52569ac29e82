#pragma once
// Small, hostile files built in memory: property lists that nest or multiply past what a
// reader may take, and a picture whose header claims far more pixels than its bytes hold.

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

namespace detail {

inline std::string bigEndian(std::uint64_t v, int size) {
    std::string out(static_cast<std::size_t>(size), '\0');
    for (int i = size - 1; i >= 0; --i, v >>= 8) out[static_cast<std::size_t>(i)] = char(v & 0xFF);
    return out;
}

inline int bytesFor(std::uint64_t v) {
    return v < (1u << 8) ? 1 : v < (1u << 16) ? 2 : v < (1u << 24) ? 3 : 4;
}

}  // namespace detail

/// A binary property list of arrays: object i holds `children[i]` references, each to
/// object i + 1 (the last object is an empty array). Object 0 is the root.
inline std::string binaryArrayChain(const std::vector<int>& children) {
    const std::size_t n = children.size() + 1;
    const int ref = detail::bytesFor(n);
    std::string body = "bplist00";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < n; ++i) {
        offsets.push_back(body.size());
        const int count = i < children.size() ? children[i] : 0;
        if (count < 15) {
            body += char(0xA0 | count);
        } else {
            body += char(0xAF);
            body += char(0x11);
            body += detail::bigEndian(static_cast<std::uint64_t>(count), 2);
        }
        for (int c = 0; c < count; ++c) body += detail::bigEndian(i + 1, ref);
    }
    const std::size_t table = body.size();
    const int offset = detail::bytesFor(table);
    for (std::size_t at : offsets) body += detail::bigEndian(at, offset);
    body += std::string(6, '\0') + char(offset) + char(ref) + detail::bigEndian(n, 8) +
            detail::bigEndian(0, 8) + detail::bigEndian(table, 8);
    return body;
}

/// depth arrays, each inside the one before.
inline std::string nestedBinaryArrays(int depth) {
    return binaryArrayChain(std::vector<int>(static_cast<std::size_t>(depth - 1), 1));
}

/// `repeats` opening tags whose closing ones are hidden where libplist reads no tags (by
/// default in comments): the nesting is `repeats` deep.
inline std::string hiddenNesting(int repeats, const std::string& unit = "<array><!--</array>-->") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < repeats; ++i) xml += unit;
    return xml + "</plist>\n";
}

/// A Windows bitmap of width x height 8-bit pixels whose RLE8 data paints only a few of them:
/// about a kilobyte that a decoder would expand into width x height x 4 bytes.
inline std::string rleBitmap(std::int32_t width, std::int32_t height) {
    auto le = [](std::uint32_t v, int size) {
        std::string out;
        for (int i = 0; i < size; ++i, v >>= 8) out += char(v & 0xFF);
        return out;
    };
    std::string palette;
    for (int i = 0; i < 256; ++i) palette += le(static_cast<std::uint32_t>(i * 0x010101), 4);
    const std::string pixels = std::string("\x10\x01\x00\x01", 4) + std::string("\x00\x01", 2);
    const std::uint32_t dataAt = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    return "BM" + le(dataAt + static_cast<std::uint32_t>(pixels.size()), 4) + le(0, 4) +
           le(dataAt, 4) + le(40, 4) + le(static_cast<std::uint32_t>(width), 4) +
           le(static_cast<std::uint32_t>(height), 4) + le(1, 2) + le(8, 2) + le(1, 4) +
           le(static_cast<std::uint32_t>(pixels.size()), 4) + le(2835, 4) + le(2835, 4) +
           le(256, 4) + le(0, 4) + palette + pixels;
}

}  // namespace vantrel::test
