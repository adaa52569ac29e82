/*
 * Turns moments and dates into day numbers and back, and applies the rules of the streak and the
 * board to those numbers. utcDay gives a moment's day, civilFromDays its date, and dailySeed
 * hashes that date. Streak and board compare plain day numbers, so yesterday is today - 1 even
 * across a month or year end. No state is kept between calls; recordOnBoard changes the board it
 * is handed.
 */
#include "daily_race.h"

#include <cstdio>

namespace daily_race {

namespace {

// C++ division cuts towards zero, so one is taken off when the signs differ and there is a
// remainder: -1 / 86400 gives 0, but floorDiv gives -1. The divisor must not be zero.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so it must be 1..12 before the call.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

// Counting in eras of 400 years (146097 days) that begin on 1 March, so the leap day is the
// last day of its year and every month's start is a linear formula of the month.
std::int64_t daysFromCivil(CivilDate date) {
    // January and February belong to the year that began the March before: 2024-02-29 counts in
    // year 2023, as month 11 from March.
    const std::int64_t y = std::int64_t{date.year} - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = (date.month + 9) % 12;
    // The fraction gives the days before the month: 0 for March, 155 / 5 = 31 for April, 308 / 5 =
    // 61 for May.
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;  // 719468: 0000-03-01 to 1970-01-01
}

CivilDate civilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460 is the leap day that ends year 3:
    // 1460 - 1 = 1459 gives 3, where 1460 / 365 would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Undoes the month formula of daysFromCivil: day 30 gives 152 / 153 = 0, still March, and day
    // 31 gives 157 / 153 = 1, April.
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month =
        static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

std::int64_t utcDay(std::int64_t unixSeconds) {
    return floorDiv(unixSeconds, 86400);
}

std::string dateText(CivilDate date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::optional<CivilDate> parseDateText(std::string_view text) {
    // The exact length comes first, as it makes the fixed positions read below valid.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    // The month's range is tested before daysInMonth uses it as an index.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysInMonth(*year, *month))
        return std::nullopt;
    return CivilDate{*year, *month, *day};
}

std::uint32_t dailySeed(CivilDate date) {
    // Unsigned arithmetic throughout: the same bits on every compiler and platform.
    std::uint32_t x = static_cast<std::uint32_t>(date.year) * 10000u +
                      static_cast<std::uint32_t>(date.month) * 100u +
                      static_cast<std::uint32_t>(date.day);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

Streak streakAfterPlaying(Streak streak, std::int64_t today) {
    // A count of 0 means never played, so lastDay, 0 by default, must not be taken for a real day.
    // With 3 days up to day 100, playing on 100 keeps 3, on 101 gives 4, and on 102 or 99 gives 1.
    if (streak.days > 0 && streak.lastDay == today)
        return streak;
    if (streak.days > 0 && streak.lastDay == today - 1)
        return {today, streak.days + 1};
    return {today, 1};
}

int streakShown(Streak streak, std::int64_t today) {
    if (streak.days <= 0)
        return 0;
    return streak.lastDay == today || streak.lastDay == today - 1 ? streak.days : 0;
}

std::optional<std::size_t> recordOnBoard(Board& board, std::int64_t day, BoardEntry entry,
                                         std::vector<BoardEntry>* dropped) {
    if (board.day != day) {
        if (dropped)
            dropped->insert(dropped->end(), board.entries.begin(), board.entries.end());
        board.entries.clear();
        board.day = day;
    }
    // Equal scores are passed over, so the earlier race keeps its place: a 70 on a board of 90,
    // 70, 50 goes in at place 2.
    std::size_t place = 0;
    while (place < board.entries.size() && board.entries[place].score >= entry.score) ++place;
    if (place >= kBoardEntries) {
        if (dropped)
            dropped->push_back(std::move(entry));
        return std::nullopt;
    }
    board.entries.insert(board.entries.begin() + static_cast<std::ptrdiff_t>(place),
                         std::move(entry));
    while (board.entries.size() > kBoardEntries) {
        if (dropped)
            dropped->push_back(std::move(board.entries.back()));
        board.entries.pop_back();
    }
    return place;
}

}  // namespace daily_race
