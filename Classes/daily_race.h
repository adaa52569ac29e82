#pragma once
// The daily race: one seed for every player on one UTC day, the streak of days in a row
// played, and the day's local board of the five best races. Pure rules on plain numbers and
// texts: no engine, no files, no SDL, so the world-board server computes the very same seed
// by compiling this file (docs/daily-race.md describes the function for anyone else).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daily_race {

/// A day of the proleptic Gregorian calendar.
struct CivilDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const CivilDate&) const = default;
};

/// Days since 1970-01-01 (negative before it).
std::int64_t daysFromCivil(CivilDate date);
CivilDate civilFromDays(std::int64_t days);

/// The UTC day (days since 1970-01-01) of a moment given as seconds since the Unix epoch;
/// a moment before the epoch belongs to the day it falls in, not the one after.
std::int64_t utcDay(std::int64_t unixSeconds);

/// "YYYY-MM-DD", the day's name in files and on the screen.
std::string dateText(CivilDate date);
/// The date a "YYYY-MM-DD" text names, or nullopt for anything else (also 2027-02-30).
std::optional<CivilDate> parseDateText(std::string_view text);

/// The day's seed: the date as the decimal number YYYYMMDD, mixed by a 32-bit integer hash
/// (xor-shift and multiply, three rounds), so neighbouring days get unrelated traffic.
std::uint32_t dailySeed(CivilDate date);

// --- the streak --------------------------------------------------------------------------

/// Days in a row played, up to and including lastDay.
struct Streak {
    std::int64_t lastDay = 0;  // the UTC day of the last daily race played
    int days = 0;              // 0: never played
    bool operator==(const Streak&) const = default;
};

/// The streak after a daily race played on `today`: the same day keeps it, the day after the
/// last one adds a day, any other day (a gap, or a clock turned back) starts again at 1.
Streak streakAfterPlaying(Streak streak, std::int64_t today);
/// The streak as shown on `today`: still alive when the last race was today or yesterday,
/// else 0 (it ends unless the player races today).
int streakShown(Streak streak, std::int64_t today);

// --- the day's board ---------------------------------------------------------------------

/// The most races the daily board keeps.
inline constexpr std::size_t kBoardEntries = 5;

struct BoardEntry {
    int score = 0;
    std::string name;
    std::string run;  // the run file's name in the runs folder; empty when none was kept
    bool operator==(const BoardEntry&) const = default;
};

/// The day's five best, best first.
struct Board {
    std::int64_t day = 0;
    std::vector<BoardEntry> entries;
};

/// Records a race of `day` on the board: a board of another day is emptied first. The entry
/// goes in front of the first it beats strictly (behind equal scores recorded earlier), and
/// the board is cut to five. Returns the entry's place (0 = best), or nullopt when it did not
/// rank; `dropped` (when given) receives the entries pushed off the board, whose runs are no
/// longer needed.
std::optional<std::size_t> recordOnBoard(Board& board, std::int64_t day, BoardEntry entry,
                                         std::vector<BoardEntry>* dropped = nullptr);

}  // namespace daily_race
