// How the store's texts read as numbers and how the volume is written: pure functions, no
// files.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "store_text.h"

namespace {

TEST(StoreText, VolumeTextReadsAsItsLeadingDecimalNumber) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.250000", 0.25f}, {"0.5", 0.5f},    {"1", 1.0f},       {"  \t0.75xyz", 0.75f},
        {"abc", 0.0f},       {"", 0.0f},       {"nan", 0.0f},     {"inf", 0.0f},
        {"-inf", 0.0f},      {"0x1p3", 0.0f},  {".5", 0.5f},      {"5.", 5.0f},
        {"+.5e1x", 5.0f},    {"1e", 1.0f},     {"1e+", 1.0f},     {"2.5E-1", 0.25f},
        {"-0.5", -0.5f},     {"3.9", 3.9f},    {".", 0.0f},       {"-", 0.0f},
        {"1e999", inf},      {"1e-999", 0.0f}, {"0.5 0.7", 0.5f}, {"\n\n0.1", 0.1f},
        {"-1e999", -inf},    {"+-1", 0.0f},    {"1e+5", 1e5f},    {"0.5e", 0.5f},
    };
    for (const auto& c : cases) {
        // Compared exactly, which also suits the infinities. Reading stops at the first character
        // that cannot continue the number: +.5e1x is .5 times 10, so 5, and 0x1p3 stops at the x
        // with 0. An exponent without digits is dropped, so 1e+ is 1.
        EXPECT_EQ(store_text::floatValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(StoreText, VolumeIsWrittenWithSixDecimalsWhateverItIs) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.500000"},    {1.0, "1.000000"},       {0.0, "0.000000"},
        {-0.25, "-0.250000"}, {0.1234567, "0.123457"}, {1e6, "1000000.000000"},
        {2.5e-7, "0.000000"},
    };
    for (const auto& c : cases) {
        // The text is rounded, not cut: 0.1234567 becomes 0.123457, while 2.5e-7 is under half of
        // the last place and becomes 0.000000.
        EXPECT_EQ(store_text::fixedSix(c.value), c.text) << c.value;
    }
    // The longest finite value still fits.
    EXPECT_EQ(store_text::fixedSix(std::numeric_limits<double>::max()).size(), 309u + 7u);
}

TEST(StoreText, OnlyScoresAsTheGameWritesThemAreScores) {
    const struct {
        const char* text;
        bool score;
    } cases[] = {
        {"0", true},
        {"7", true},
        {"120", true},
        {"-5", true},
        {"2147483647", true},
        {"-2147483648", true},
        {"", false},
        {"-", false},
        {"-0", false},
        {"+3", false},
        {"007", false},
        {" 12", false},
        {"12 ", false},
        {"1e9", false},
        {"0x10", false},
        {"NaN", false},
        {"1.5", false},
        {"2147483648", false},
        {"-2147483649", false},
        {"12345678901234567890", false},
        {"٣", false},
    };
    for (const auto& c : cases) {
        // A score has one accepted spelling, so 007, +3 and -0 fail although they are numbers. The
        // range is that of a signed 32-bit integer, both ends included, and only ASCII digits
        // count.
        EXPECT_EQ(store_text::isWrittenScore(c.text), c.score) << '"' << c.text << '"';
    }
}

}  // namespace
