// The daily race's rules: the date's seed (the table is what the world-board server and
// docs/daily-race.md must agree with), the UTC day of a moment, the streak and the day's board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily_race.h"

namespace {

using namespace daily_race;

// Each row is checked in both directions, text to day number and day number back to text, so a
// mistake in one conversion can't be hidden by the same mistake in the other.
TEST(DailyRace, DatesGiveTheirDayNumberAndSeed) {
    struct Case {
        const char* date;
        std::int64_t day;
        std::uint32_t seed;
    };
    // Computed apart from this code (a few lines of Python), so a change of the function
    // shows here before any player's daily race changes.
    const std::vector<Case> cases = {
        {"1970-01-01", 0, 2166343851u},     {"2000-02-29", 11016, 935441382u},
        {"2024-12-31", 20088, 814946117u},  {"2027-01-02", 20820, 672926852u},
        {"2027-01-03", 20821, 1196152074u}, {"2099-12-31", 47481, 3935163098u},
    };
    for (const Case& c : cases) {
        const auto date = parseDateText(c.date);
        // Stops the test here on a refused date, because the lines below dereference it.
        ASSERT_TRUE(date) << c.date;
        EXPECT_EQ(daysFromCivil(*date), c.day) << c.date;
        EXPECT_EQ(civilFromDays(c.day), *date) << c.date;
        EXPECT_EQ(dateText(*date), c.date);
        EXPECT_EQ(dailySeed(*date), c.seed) << c.date;
    }
}

TEST(DailyRace, EveryDayOfFourHundredYearsRoundTrips) {
    // The Gregorian calendar repeats after 146097 days (400 x 365 + 97 leap days). The extra
    // thousand at each end covers days before 1970 and the step into the next cycle.
    for (std::int64_t day = -1000; day < 146097 + 1000; ++day) {
        const CivilDate date = civilFromDays(day);
        ASSERT_EQ(daysFromCivil(date), day);
        ASSERT_EQ(parseDateText(dateText(date)), date) << dateText(date);
    }
}

TEST(DailyRace, BadDateTextsAreRefused) {
    // Besides wrong shapes and ranges, 2100-02-29 is refused because a century year is a leap year
    // only when 400 divides it; 2000, below, passes.
    for (const char* text : {"", "2027-1-02", "2027-02-30", "2027-13-01", "2027-00-10",
                             "2100-02-29", "2027/01/02", "2027-01-0x", "2027-01-021"})
        EXPECT_FALSE(parseDateText(text)) << text;
    EXPECT_TRUE(parseDateText("2000-02-29"));
}

TEST(DailyRace, AMomentBelongsToTheUtcDayItFallsIn) {
    EXPECT_EQ(utcDay(0), 0);
    EXPECT_EQ(utcDay(86399), 0);
    EXPECT_EQ(utcDay(86400), 1);
    // The division has to round down: -1 / 86400 in C++ truncates to 0, which would put this
    // moment in 1970.
    EXPECT_EQ(utcDay(-1), -1);             // 1969-12-31 23:59:59
    EXPECT_EQ(utcDay(1798848000), 20820);  // 2027-01-02 00:00:00 UTC
}

TEST(DailyRace, StreakCountsDaysInARow) {
    struct Case {
        const char* what;
        Streak before;
        std::int64_t today;
        Streak after;
        int shownNextDay;
    };
    // A Streak is written as {last day raced, days in a row}.
    const std::vector<Case> cases = {
        {"first race ever", {0, 0}, 100, {100, 1}, 1},
        {"again the same day", {100, 3}, 100, {100, 3}, 3},
        {"the next day", {100, 3}, 101, {101, 4}, 4},
        {"after a gap", {100, 3}, 102, {102, 1}, 1},
        {"clock turned back", {100, 3}, 99, {99, 1}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(streakAfterPlaying(c.before, c.today), c.after) << c.what;
        // Asked a day later without another race, the streak still stands, since that day can yet
        // be raced.
        EXPECT_EQ(streakShown(c.after, c.today + 1), c.shownNextDay) << c.what;
    }
    EXPECT_EQ(streakShown({100, 3}, 102), 0) << "a day missed ends it";
    // Day 0 equals the empty streak's day, so the count of zero has to decide.
    EXPECT_EQ(streakShown({0, 0}, 0), 0);
}

TEST(DailyRace, BoardKeepsTheDaysFiveBestAndSaysWhatWentOff) {
    Board board;
    // Given out of order, these fill the board as 90, 90, 70, 50, 10.
    for (int score : {50, 90, 70, 90, 10}) {
        recordOnBoard(board, 7, {score, "p" + std::to_string(score), "r" + std::to_string(score)});
    }
    std::vector<BoardEntry> dropped;
    // Ranks between the two 90s' and the 70: behind equals, the 10 falls off.
    const auto place = recordOnBoard(board, 7, {80, "new", "rnew"}, &dropped);
    ASSERT_TRUE(place);
    // Places count from zero, so 2 is the third row.
    EXPECT_EQ(*place, 2u);
    std::vector<int> scores;
    for (const auto& e : board.entries) scores.push_back(e.score);
    EXPECT_EQ(scores, (std::vector<int>{90, 90, 80, 70, 50}));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].run, "r10");

    dropped.clear();
    // An equal score ranks behind, so this 50 would be sixth. The refused entry is itself reported
    // as dropped, run included.
    EXPECT_FALSE(recordOnBoard(board, 7, {50, "late", "rlate"}, &dropped)) << "ties the fifth";
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].run, "rlate");

    dropped.clear();
    // A new day number empties the board first, so even a score of 1 takes place 0.
    EXPECT_EQ(recordOnBoard(board, 8, {1, "tomorrow", "rt"}, &dropped), 0u);
    EXPECT_EQ(board.day, 8);
    EXPECT_EQ(board.entries.size(), 1u);
    EXPECT_EQ(dropped.size(), 5u) << "yesterday's board goes with its runs";
}

}  // namespace
