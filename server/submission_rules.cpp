/*
 * Decides whether a run's name can be shown and which board its seed belongs to. nameProblem()
 * decodes the name to code points before it counts or inspects them; boardFor() compares the seed
 * with those the checker gives for race days, then applies the opening times. Nothing is stored
 * and the clock is not read: the time comes in as unixNow.
 */
#include "submission_rules.h"

namespace server {
namespace {

constexpr int kUnprocessable = 422;

// The code points of UTF-8 text, or nullopt for anything that is not UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included).
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80       ? 1
                             : lead >> 5 == 6  ? 2
                             : lead >> 4 == 14 ? 3
                             : lead >> 3 == 30 ? 4
                                               : 0;
        // Length 0 is a byte that cannot start a character, such as a stray continuation byte; the
        // other test catches a sequence cut off by the end of the text.
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4. For "é", bytes C3 A9, that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 2) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest value that needs that many bytes. C0 80 decodes to 0,
        // below 0x80, and is refused as overlong.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        out += c;
        i += length;
    }
    return out;
}

}  // namespace

std::optional<std::string> nameProblem(std::string_view name) {
    if (name.empty()) {
        return "the run has no name to show on the board";
    }
    const auto characters = decodeUtf8(name);
    if (!characters) {
        return "the run's name is not UTF-8 text";
    }
    // Counts code points, not bytes: sixteen "é" pass although they take 32 bytes.
    if (characters->size() > kMaxNameCharacters) {
        return "the run's name is longer than " + std::to_string(kMaxNameCharacters) +
               " characters";
    }
    for (char32_t c : *characters) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            return "the run's name holds a control character";
        }
    }
    return std::nullopt;
}

std::variant<std::string, Refusal> boardFor(const RunFacts& facts,
                                            std::optional<DayNumber> claimedDay,
                                            const RunChecker& checker, std::int64_t unixNow,
                                            std::int64_t graceSeconds) {
    // How far back a daily seed is looked for: a year of closed boards.
    constexpr DayNumber kPastDays = 366;
    constexpr DayNumber kDaysAhead = 7;
    const DayNumber today = dayOf(unixNow);
    // The end is exclusive: with a grace of 3600 seconds, a run 3599 seconds after the day ended
    // is accepted and one at 3600 is late.
    auto open = [&](DayNumber day) { return unixNow < dayStart(day + 1) + graceSeconds; };
    auto future = [](DayNumber day) {
        return Refusal{kUnprocessable, "future-day",
                       "the run's seed is the seed of the daily race of " + dayText(day) +
                           ", a day still to come"};
    };
    auto late = [](DayNumber day) {
        return Refusal{kUnprocessable, "late",
                       "the daily race of " + dayText(day) + " has ended; its board is closed"};
    };
    if (claimedDay) {
        // The seed is checked before the date, so a wrong claim is refused as "seed" whatever day
        // it names.
        if (facts.seed != checker.dailySeed(*claimedDay)) {
            return Refusal{
                kUnprocessable, "seed",
                "the run's seed is not the seed of the daily race of " + dayText(*claimedDay)};
        }
        if (*claimedDay > today) {
            return future(*claimedDay);
        }
        if (!open(*claimedDay)) {
            return late(*claimedDay);
        }
        return dayText(*claimedDay);
    }
    // Tries at most 374 days: 7 ahead, today and 366 back. It goes from the latest to the
    // earliest, so if two days shared a seed the later would decide.
    for (DayNumber day = today + kDaysAhead; day >= today - kPastDays; --day) {
        if (facts.seed != checker.dailySeed(day)) {
            continue;
        }
        if (day > today) {
            return future(day);
        }
        if (!open(day)) {
            return late(day);
        }
        return dayText(day);
    }
    // Daily seeds from outside that range also end here, on the all-time board.
    return std::string();
}

}  // namespace server
