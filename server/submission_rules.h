#pragma once
// The checks a submitted run passes before it is queued for verification: its name, and
// which board its seed and day put it on. Each failure is a Refusal the submitter reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "run_checker.h"

namespace server {

/// Why a request was refused: its HTTP status, the short reason the figures count it under,
/// and the sentence the submitter reads.
struct Refusal {
    int status = 400;
    std::string reason;
    std::string message;
};

/// The longest name a board shows, in characters (code points).
constexpr std::size_t kMaxNameCharacters = 16;

/// Why a name cannot go on the board: empty, not UTF-8, longer than kMaxNameCharacters, or
/// holding a control character (C0, DEL, C1); nullopt when it can.
std::optional<std::string> nameProblem(std::string_view name);

/// The board a run goes on: the day ("YYYY-MM-DD") of a daily race, or "" for the all-time
/// board. Its seed decides: today's daily seed puts it on today's board, yesterday's on
/// yesterday's within graceSeconds after that day ended; the daily seed of a day further back
/// is refused (that board is closed), and so is one of the week ahead (that traffic is a race
/// still to come). Any other seed goes on the all-time board. A submitter that names the daily
/// race it sent (claimedDay) is refused when the seed is not that day's.
std::variant<std::string, Refusal> boardFor(const RunFacts& facts,
                                            std::optional<DayNumber> claimedDay,
                                            const RunChecker& checker, std::int64_t unixNow,
                                            std::int64_t graceSeconds);

}  // namespace server
