// Runs as links: the URL-safe text round-trips any bytes, every form a player may paste is
// understood, and a cut, altered or oversized link is refused with a message.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "run_share.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Unwraps a link that has to be accepted. ADD_FAILURE is used because gtest's ASSERT macros need a
// function returning void; the empty result then fails the caller's comparison as well.
Bytes decoded(std::string_view link) {
    auto result = run_share::runBytesFromLink(link);
    if (auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << link.substr(0, 60) << ": " << *error;
        return {};
    }
    return std::get<Bytes>(result);
}

// The "(accepted)" text contains none of the phrases the cases look for, so a link wrongly let
// through fails its case.
std::string refusal(std::string_view link) {
    auto result = run_share::runBytesFromLink(link);
    if (auto* error = std::get_if<std::string>(&result))
        return *error;
    return "(accepted)";
}

TEST(RunShare, KnownTextsAndEveryLengthRoundTrip) {
    // RFC 4648's test vectors, in the URL-safe alphabet and without padding.
    EXPECT_EQ(run_share::base64url(Bytes{'f', 'o', 'o', 'b', 'a', 'r'}), "Zm9vYmFy");
    EXPECT_EQ(run_share::base64url(Bytes{'f', 'o'}), "Zm8");
    // These 24 bits split into 62, 63, 63, 62, the two values whose characters differ from
    // standard base64, which would give "+//+".
    EXPECT_EQ(run_share::base64url(Bytes{0xfb, 0xff, 0xfe}), "-__-");
    Bytes bytes;
    // At each check n equals the number of bytes, so lengths 1 to 299 are covered with each
    // remainder by three. Zero is skipped because a link with empty data is refused.
    for (int n = 0; n < 300; ++n) {
        if (!bytes.empty()) {
            const std::string link = run_share::shareLink(bytes);
            EXPECT_EQ(link.rfind("index.html#run=", 0), 0u);
            EXPECT_EQ(link.find_first_of("+/="), link.find('=')) << "only the key's '='";
            ASSERT_EQ(decoded(link), bytes) << n;
        }
        // As 131 is odd, the low byte takes all 256 values before one repeats.
        bytes.push_back(static_cast<std::uint8_t>(n * 131 + 7));
    }
}

TEST(RunShare, EveryFormOfThePastedLinkIsUnderstood) {
    // The bytes 250 and 251 put a '-' into the text, "AQID-vs".
    const Bytes run{1, 2, 3, 250, 251};
    const std::string data = run_share::base64url(run);
    for (const std::string& link :
         {"https://example.org/vantrel/index.html#run=" + data, "index.html?seed=4#run=" + data,
          "#run=" + data, "run=" + data, data, "  #run=" + data + "\n",
          "index.html#from=mail&run=" + data + "&x=1"}) {
        EXPECT_EQ(decoded(link), run) << link;
    }
}

TEST(RunShare, CutAlteredAndOversizedLinksAreRefused) {
    const Bytes run{10, 20, 30, 40, 50, 60, 70};  // 10 characters: the last holds 4 spare bits
    const std::string link = run_share::shareLink(run);
    struct Case {
        const char* what;
        std::string link;
        const char* says;
    };
    std::string straybits = link;
    // The last character is 'g' (100000 in bits) and becomes 'h' (100001), which sets a spare bit
    // without changing the length.
    straybits.back() = straybits.back() == 'A' ? 'B' : static_cast<char>(straybits.back() + 1);
    // Cutting one character leaves 9, and a remainder of one by four cannot hold a whole byte. The
    // percent escape makes 13, the same remainder, yet must be reported as damaged. 64 KB takes
    // 87382 characters, so 87383 is the first length over it.
    const std::vector<Case> cases = {
        {"no run in it", "index.html#seed=4", "no run"},
        {"empty data", "index.html#run=", "no run"},
        {"cut to a length no text has", link.substr(0, link.size() - 1), "cut short"},
        {"stray bits in the last character", straybits, "cut short"},
        {"a character outside the alphabet", link.substr(0, 20) + "+" + link.substr(21), "damaged"},
        {"a percent escape", link + "%3D", "damaged"},
        {"larger than 64 KB", "#run=" + std::string(87383, 'A'), "64 KB"},
    };
    for (const Case& c : cases)
        EXPECT_NE(refusal(c.link).find(c.says), std::string::npos)
            << c.what << ": " << refusal(c.link);
    // Exactly 64 KB still goes through (its checks are the run decoder's).
    EXPECT_EQ(
        decoded("#run=" + run_share::base64url(Bytes(run_share::kMaxSharedRunBytes, 7))).size(),
        run_share::kMaxSharedRunBytes);
}

}  // namespace
