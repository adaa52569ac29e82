// The race's rules that need no engine: the fuel gauge, the crash lights, the obstacles'
// contact rectangle, where pick-ups may come down, and the score board's ranking and trimming
// (with how a score text reads as a number).

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "race_rules.h"

namespace {

using Board = std::vector<std::string>;

TEST(ScoreBoard, RanksBestFirstBehindEqualScoresAndKeepsFive) {
    struct Case {
        const char* what;
        Board scores;
        std::string score;
        Board expected;
    };
    const std::vector<Case> cases = {
        {"empty board, score 0", {}, "0", {"0"}},
        {"behind both equal scores; the fifth goes",
         {"900", "500", "500", "200", "100"},
         "500",
         {"900", "500", "500", "500", "200"}},
        {"beats none of five: not recorded",
         {"900", "800", "700", "600", "500"},
         "500",
         {"900", "800", "700", "600", "500"}},
        {"appended as the fifth",
         {"300", "200", "100", "50"},
         "10",
         {"300", "200", "100", "50", "10"}},
        {"above all of five: first, the last goes",
         {"900", "800", "700", "600", "500"},
         "1000",
         {"1000", "900", "800", "700", "600"}},
        {"equal to the only entry: behind it", {"40"}, "40", {"40", "40"}},
        {"negative scores compare signed", {"-5"}, "-3", {"-3", "-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board scores = c.scores;
        Board names;
        for (std::size_t i = 0; i < scores.size(); ++i) names.push_back("p" + scores[i]);
        race_rules::recordScore(scores, names, c.score, "new");
        EXPECT_EQ(scores, c.expected);
        // The names follow their scores entry by entry.
        ASSERT_EQ(names.size(), scores.size());
        bool placed = false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == "new") {
                EXPECT_EQ(scores[i], c.score);
                EXPECT_FALSE(placed);
                placed = true;
            } else {
                EXPECT_EQ(names[i], "p" + scores[i]);
            }
        }
    }
}

TEST(ScoreBoard, TheNameIsStoredExactlyAsTyped) {
    Board scores, names;
    const std::string name = "  a very long name with spaces, more than any label shows  ";
    race_rules::recordScore(scores, names, "12", name);
    EXPECT_EQ(names, Board{name});
}

TEST(ScoreBoard, ScoreTextsReadAsTheirLeadingInteger) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"120", 120},
        {"  42", 42},
        {"+7", 7},
        {"-15", -15},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"3.9", 3},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"-2147483648", INT_MIN},
        {"0x1F", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(race_rules::integerValue(text), value) << text;
}

TEST(ScoreBoard, AHandEditedBoardIsRankedWithoutACrash) {
    // More than five entries, words for scores, and fewer names than scores.
    Board scores = {"x", "700", "600", "500", "400", "300", "200"};
    Board names = {"a", "b"};
    race_rules::recordScore(scores, names, "650", "new");
    // "x" reads as 0, so the new score goes in front of it.
    EXPECT_EQ(scores, (Board{"650", "x", "700", "600", "500"}));
    EXPECT_EQ(names, (Board{"new", "a", "b"}));

    Board few = {"100", "50"};
    Board many = {"a", "b", "c", "d", "e", "f", "g"};
    race_rules::recordScore(few, many, "75", "new");
    EXPECT_EQ(few, (Board{"100", "75", "50"}));
    EXPECT_EQ(many,
              (Board{"a", "new", "b", "c", "d", "e", "f", "g"}));  // cut only past five scores

    Board scores2 = {"9", "8", "7", "6", "5", "4"};
    Board names2 = {"a", "b", "c", "d", "e", "f", "g"};
    race_rules::recordScore(scores2, names2, "1", "new");  // beats none: still cut to five
    EXPECT_EQ(scores2, (Board{"9", "8", "7", "6", "5"}));
    EXPECT_EQ(names2, (Board{"a", "b", "c", "d", "e"}));
}

// --- fuel, crash lights, obstacles, pick-ups ------------------------------------------------

TEST(RaceRulesPure, FuelStepsRoundUpToFivesAndNameTheirGaugePicture) {
    const std::vector<std::pair<int, int>> steps = {
        {100, 20}, {96, 20}, {95, 19}, {51, 11}, {50, 10}, {11, 3},
        {10, 2},   {6, 2},   {5, 1},   {1, 1},   {0, 1},   {-7, 1},
    };
    for (auto [fuel, step] : steps) EXPECT_EQ(race_rules::fuelStep(fuel, 9), step) << fuel;
    EXPECT_EQ(race_rules::fuelStep(101, 9), 9);  // above 100 the step stays
    // The full gauge is the first picture, the last step before empty the twentieth.
    EXPECT_EQ(race_rules::fuelGaugeImage(20), "car_1.png");
    EXPECT_EQ(race_rules::fuelGaugeImage(1), "car_20.png");
    EXPECT_EQ(race_rules::bulletGaugeImage(3), "b-3.png");
}

TEST(RaceRulesPure, CrashLightsGoOutOneACrash) {
    const std::vector<std::pair<int, const char*>> lights = {
        {0, nullptr},
        {1, "dotlight_three.png"},
        {2, "dotlight_two.png"},
        {3, "dotlight_one.png"},
        {4, "dotlight_blank.png"},
        {5, nullptr},
    };
    for (auto [count, image] : lights) {
        const char* got = race_rules::crashLightsImage(count);
        if (image == nullptr) {
            EXPECT_EQ(got, nullptr) << count;
        } else {
            ASSERT_NE(got, nullptr) << count;
            EXPECT_STREQ(got, image) << count;
        }
    }
}

TEST(RaceRulesPure, AnObstacleLosesOnlyItsRightmostTwentyPoints) {
    const platform::Rect traffic = race_rules::obstacleRect(platform::makeRect(100, 20, 40, 75));
    EXPECT_EQ(traffic, platform::makeRect(100, 20, 20, 75));
    // A car whose left edge lies on the narrowed right edge no longer touches it.
    const platform::Rect car = platform::makeRect(120, 20, 40, 75);
    EXPECT_TRUE(platform::rectIntersectsRect(car, platform::makeRect(100, 20, 40, 75)));
    EXPECT_FALSE(platform::rectIntersectsRect(car, traffic));
}

TEST(RaceRulesPure, PickUpsKeepClearOfTheLastCarAndAlwaysHaveRoomInTheirBand) {
    EXPECT_EQ(race_rules::pickupBandStart(0), 77);
    EXPECT_EQ(race_rules::pickupBandStart(2), 77);
    EXPECT_EQ(race_rules::pickupBandStart(1), 187);
    EXPECT_EQ(race_rules::pickupBandStart(0xFFFFFFFFu), 187);
    // Exactly 20 points away is still too close.
    for (auto [x, clear] : std::vector<std::pair<int, bool>>{
             {79, true}, {80, false}, {100, false}, {120, false}, {121, true}}) {
        EXPECT_EQ(race_rules::pickupClearOfTraffic(x, 100), clear) << x;
    }
    // The race draws places until one is clear: wherever the last car is, each band keeps
    // at least 16 clear places, so the drawing always ends.
    for (int band : {77, 187}) {
        for (int carx = band - 60; carx <= band + race_rules::kPickupBandWidth + 60; ++carx) {
            int clear = 0;
            for (int i = 0; i < race_rules::kPickupBandWidth; ++i)
                clear += race_rules::pickupClearOfTraffic(band + i, carx) ? 1 : 0;
            EXPECT_GE(clear, 16) << "band " << band << " car at " << carx;
        }
    }
}

}  // namespace
