#pragma once
// Calendar days in UTC, as the daily race and its board name them ("2027-01-02"): the game's
// own calendar (daily_race.h), in the server's terms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

/// Days since 1970-01-01 (negative before it).
using DayNumber = std::int64_t;

/// The UTC day that unix time t (seconds) falls in.
DayNumber dayOf(std::int64_t unixSeconds);

/// "YYYY-MM-DD" for a day.
std::string dayText(DayNumber day);

/// The day a "YYYY-MM-DD" text names, or nullopt for anything else: other lengths or
/// separators, a month or day out of range (2027-02-29 is refused).
std::optional<DayNumber> parseDay(std::string_view text);

/// Unix time of the day's first second.
std::int64_t dayStart(DayNumber day);

}  // namespace server
