// The score board's ranking and trimming, and how a score text reads as a number.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "score_board.h"

namespace {

using Board = std::vector<std::string>;

TEST(ScoreBoard, RanksBestFirstBehindEqualScoresAndKeepsFive) {
    // Each row gives a board, one score to record, and the board expected afterwards; names are
    // built in the loop, so a row only has to state scores.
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
        // The rows are const and recordScore edits its vectors in place, so each case works on a
        // copy.
        Board scores = c.scores;
        Board names;
        // Each name is made from its score, "p900" for "900", so a name that drifts away from its
        // score can be spotted after the insert.
        for (std::size_t i = 0; i < scores.size(); ++i) names.push_back("p" + scores[i]);
        score_board::recordScore(scores, names, c.score, "new");
        EXPECT_EQ(scores, c.expected);
        // The names follow their scores entry by entry.
        ASSERT_EQ(names.size(), scores.size());
        // "new" may appear once at most. It is absent when the score is not recorded, as with 500
        // against five entries that end in 500.
        bool placed = false;
        // The size assertion above ends the test on a mismatch, so scores[i] stays in range here.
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
    // An empty board takes any score, so the only thing under test is the name: outer spaces and
    // full length must survive.
    Board scores, names;
    const std::string name = "  a very long name with spaces, more than any label shows  ";
    score_board::recordScore(scores, names, "12", name);
    EXPECT_EQ(names, Board{name});
}

TEST(ScoreBoard, ScoreTextsReadAsTheirLeadingInteger) {
    // Leading blanks and a sign are accepted, and reading stops at the first character that is not
    // a decimal digit, so "0x1F" gives 0. With no digits the result is 0, and values outside int
    // clamp to the nearest limit.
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
        EXPECT_EQ(score_board::integerValue(text), value) << text;
}

TEST(ScoreBoard, AHandEditedBoardIsRankedWithoutACrash) {
    // More than five entries, words for scores, and fewer names than scores.
    Board scores = {"x", "700", "600", "500", "400", "300", "200"};
    Board names = {"a", "b"};
    // The insert goes to index 0 in both lists. Eight scores are then cut to five, while the three
    // names are already short enough to stay whole.
    score_board::recordScore(scores, names, "650", "new");
    // "x" reads as 0, so the new score goes in front of it.
    EXPECT_EQ(scores, (Board{"650", "x", "700", "600", "500"}));
    EXPECT_EQ(names, (Board{"new", "a", "b"}));

    Board few = {"100", "50"};
    Board many = {"a", "b", "c", "d", "e", "f", "g"};
    // 75 beats 50 at index 1, so "new" goes to index 1 of the names too, although that list is
    // longer.
    score_board::recordScore(few, many, "75", "new");
    EXPECT_EQ(few, (Board{"100", "75", "50"}));
    EXPECT_EQ(many,
              (Board{"a", "new", "b", "c", "d", "e", "f", "g"}));  // cut only past five scores

    Board scores2 = {"9", "8", "7", "6", "5", "4"};
    Board names2 = {"a", "b", "c", "d", "e", "f", "g"};
    score_board::recordScore(scores2, names2, "1", "new");  // beats none: still cut to five
    EXPECT_EQ(scores2, (Board{"9", "8", "7", "6", "5"}));
    EXPECT_EQ(names2, (Board{"a", "b", "c", "d", "e"}));
}

}  // namespace
