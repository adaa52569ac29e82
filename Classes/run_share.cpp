/*
 * Turns run bytes into link text and back. shareLink() appends the link key and the output of
 * base64url() to a page address; runBytesFromLink() trims the input, lets runData() find the
 * encoded part, checks its length and then decodes it. Both directions depend on the same
 * 64-character alphabet, and the decoder accepts only what the encoder could have written.
 */
#include "run_share.h"

namespace run_share {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of kAlphabet: the two must change together. Other characters give -1, among them the
// '+', '/' and '=' of ordinary base64.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

/// The data of the link's `run=` key, or nullopt-like empty view with found = false.
std::string_view runData(std::string_view link, bool& found) {
    found = false;
    std::string_view fragment = link;
    // Everything up to '#' is dropped. Without a '#', text that has neither '=' nor '/' is taken
    // as bare data, as the alphabet contains neither.
    if (const auto hash = link.find('#'); hash != std::string_view::npos)
        fragment = link.substr(hash + 1);
    else if (fragment.find('=') == std::string_view::npos &&
             fragment.find('/') == std::string_view::npos)
        return found = true, fragment;  // the data alone
    while (!fragment.empty()) {
        const auto amp = fragment.find('&');
        // With no '&' left, substr takes the rest. In "a=1&run=QUJD" the first part is skipped and
        // "QUJD" is returned; the first run= wins.
        const std::string_view part = fragment.substr(0, amp);
        if (part.substr(0, kLinkKey.size()) == kLinkKey) {
            found = true;
            return part.substr(kLinkKey.size());
        }
        if (amp == std::string_view::npos)
            break;
        fragment.remove_prefix(amp + 1);
    }
    return {};
}

}  // namespace

std::string base64url(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // The exact length without padding: 1, 2 and 3 bytes give 2, 3 and 4 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left over gives two characters, two give three. The unused low bits are zero: the
    // single byte 0x4D becomes "TQ".
    if (rest > 0) {
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        if (rest == 2)
            n |= std::uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        if (rest == 2)
            out += kAlphabet[(n >> 6) & 63];
    }
    return out;
}

std::string shareLink(const std::vector<std::uint8_t>& runBytes, std::string_view page) {
    std::string link(page);
    link += '#';
    link += kLinkKey;
    link += base64url(runBytes);
    return link;
}

std::variant<std::vector<std::uint8_t>, std::string> runBytesFromLink(std::string_view link) {
    bool found = false;
    const std::string_view data = runData(trimmed(link), found);
    if (!found || data.empty())
        return std::string("This link holds no run.");
    // Four characters carry three bytes; measured before decoding so a huge paste costs
    // nothing.
    if (data.size() / 4 * 3 + (data.size() % 4) * 3 / 4 > kMaxSharedRunBytes)
        return std::string("This run is larger than 64 KB: it is not a run of this game.");
    // A single character left over carries only 6 bits, too few for a byte.
    if (data.size() % 4 == 1)
        return std::string("This link is cut short or damaged.");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(data.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : data) {
        const int value = sextet(c);
        if (value < 0)
            return std::string("This link is damaged: it holds characters a run link never has.");
        // Old bits may run off the top: at most 12 are pending at a time. For "TQ", 19 and 16 make
        // 1232; shifted right by 4 that is 0x4D, and the four bits left are zero. "TR" would leave
        // a 1 and be refused.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>((bits >> count) & 0xff));
        }
    }
    // What is left over must be zero bits: anything else was not written by base64url().
    if ((bits & ((1u << count) - 1)) != 0)
        return std::string("This link is cut short or damaged.");
    return bytes;
}

}  // namespace run_share
