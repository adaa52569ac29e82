#pragma once
// A run as a link: `index.html#run=` and the run file's bytes in URL-safe base64 (RFC 4648's
// "base64url" alphabet, no padding), so the run itself travels in the address and no server
// is needed. The part after '#' never reaches a web server. Pure text work: the run's own
// checks (version, checksum, bounds) are decodeRun's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace run_share {

/// The largest run a link or a shared file may carry.
inline constexpr std::size_t kMaxSharedRunBytes = 64 * 1024;

/// The link's key in the address's fragment.
inline constexpr std::string_view kLinkKey = "run=";

/// URL-safe base64 of bytes, without padding.
std::string base64url(const std::vector<std::uint8_t>& bytes);

/// `page` + "#run=" + the bytes in base64url.
std::string shareLink(const std::vector<std::uint8_t>& runBytes,
                      std::string_view page = "index.html");

/// The run bytes a link carries, or a message for the player saying what is wrong. Takes a
/// whole link (anything up to '#', then `run=` and the data, other fragment keys after '&'
/// ignored), a bare fragment ("#run=…" or "run=…") or the data alone; white space around it
/// (a pasted line) is ignored. Refused: no run in it, a character outside the alphabet, a
/// length no base64 text can have or stray bits in its last character (a cut or altered
/// link), and a run larger than kMaxSharedRunBytes.
std::variant<std::vector<std::uint8_t>, std::string> runBytesFromLink(std::string_view link);

}  // namespace run_share
