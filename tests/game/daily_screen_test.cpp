// The daily race's screen in the real binary, on a day of the test's choice (VANTREL_TODAY):
// the day's seed and the streak as DailyRace.txt has them, yesterday's board not shown, and a
// daily race played to its end on the day's board under the name entered, with the streak.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/plist.h"
#include "support/json.h"
#include "support/run_game.h"

namespace {

using testgame::GameDir;
using testjson::Json;

constexpr const char* kOpenDaily = "at 2.5 tap 278 444\n";  // the daily race button

class DailyScreen : public ::testing::Test {
protected:
    void SetUp() override { setenv("VANTREL_TODAY", "2027-01-02", 1); }
    void TearDown() override { unsetenv("VANTREL_TODAY"); }

    static void writeDaily(const GameDir& dir, const std::string& day, int score,
                           const std::string& streakDay, int streakDays) {
        using platform::PlistValue;
        PlistValue root = PlistValue::makeDict();
        root.set("day", PlistValue::makeString(day));
        root.set("scores", PlistValue::makeArray({PlistValue::makeString(std::to_string(score))}));
        root.set("names", PlistValue::makeArray({PlistValue::makeString("Ann")}));
        root.set("runs", PlistValue::makeArray({PlistValue::makeString("")}));
        root.set("streakDay", PlistValue::makeString(streakDay));
        root.set("streakDays", PlistValue::makeInteger(streakDays));
        testgame::writeText(dir.data() / "DailyRace.txt", platform::toPlistXml(root));
    }

    /// The texts of the labels and the table's rows the screen shows, in drawing order (the
    /// world board's panel beside the table last: its rank, its setting, its hidden status).
    static std::vector<std::string> texts(const Json& dump) {
        std::vector<std::string> out;
        std::function<void(const Json&)> walk = [&](const Json& views) {
            for (const Json& view : views.items()) {
                if (view["class"].str() == "UILabel" && view.has("text"))
                    out.push_back(view["text"].str());
                walk(view["children"]);
            }
        };
        walk(dump["views"]);
        return out;
    }
};

TEST_F(DailyScreen, ShowsTheDaysSeedStreakAndBoard) {
    const struct {
        const char* what;
        const char* boardDay;
        const char* streakDay;
        int streakDays;
        std::vector<std::string> shown;
    } cases[] = {
        {"today's board, raced yesterday",
         "2027-01-02",
         "2027-01-01",
         3,
         {"2027-01-02 UTC, seed 672926852", "Streak: 3 days in a row", "Ann", "640", "WORLD RANK",
          "-", "World board", ""}},
        {"yesterday's board, a day missed",
         "2027-01-01",
         "2026-12-31",
         9,
         {"2027-01-02 UTC, seed 672926852", "Streak: none yet", "WORLD RANK", "-", "World board",
          ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        writeDaily(dir, c.boardDay, 640, c.streakDay, c.streakDays);
        const auto run =
            testgame::runGame(dir, std::string(kOpenDaily) + "at 3 dump d.json\nafter 0 kill\n");
        ASSERT_EQ(run.status, 0) << testgame::describe(run);
        const Json dump = dir.dump("d.json");
        EXPECT_EQ(dump["scene"].str(), "daily_screen");
        EXPECT_EQ(texts(dump), c.shown);
    }
}

TEST_F(DailyScreen, ADailyRacePlayedToItsEndGoesOnTheDaysBoardAndStartsTheStreak) {
    GameDir dir;
    // RACE, then no steering: the car leaves the road and the race is lost in under a minute;
    // YES, a name, OK, and back to the daily screen from the menu.
    const auto run = testgame::runGame(dir, std::string(kOpenDaily) +
                                                "at 3 tap 38 394\n"
                                                "at 3.2 dump race.json\n"
                                                "at 61 alert-button 0\n"
                                                "at 62 text Zed\n"
                                                "at 63 alert-button 0\n"
                                                "at 64 key Escape\n"
                                                "at 64.5 tap 278 444\n"
                                                "at 65 dump daily.json\n"
                                                "after 0 kill\n");
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    EXPECT_EQ(dir.dump("race.json")["scene"].str(), "HelloWorld");
    const Json daily = dir.dump("daily.json");
    ASSERT_EQ(daily["scene"].str(), "daily_screen");
    const std::vector<std::string> shown = texts(daily);
    ASSERT_EQ(shown.size(), 8u);  // the world board's panel follows the board
    EXPECT_EQ(shown[1], "Streak: 1 day");
    EXPECT_EQ(shown[2], "Zed");
    EXPECT_GT(std::stoi(shown[3]), 0);
}

}  // namespace
