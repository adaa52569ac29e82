// The run file: what is written reads back bit for bit (the tilt's three encodings among
// them), and bytes that are not a good run are refused with a reason, never half read.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/tilt.h"
#include "run_file.h"

namespace {

// Lists match only with the same length, the same steps and the same bits in every tilt. Comparing
// bits instead of values matters for the -0.0f that sampleRun() records: it equals 0.0f as a
// number, so a lost sign would pass unnoticed with a plain float comparison.
bool sameTilts(const std::vector<RunTilt>& a, const std::vector<RunTilt>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].step != b[i].step || platform::floatBits(a[i].x) != platform::floatBits(b[i].x))
            return false;
    }
    return true;
}

// A race's worth of input: the arrow keys pressed and let go (their eased tilt, step by step),
// a stretch of a hand-held device's rounded, noisy readings, a scripted tilt of 0.2 g, and
// touches, a key, a pause and a step that took no time.
::Run sampleRun() {
    ::Run run;
    run.seed = 4242;
    run.carColour = "green";
    run.playedAt = 1798761600;
    run.name = "Ana Lú";
    run.outcome = {1234, 20000, RaceEnd::Crashes};
    float tilt = 0;
    // One counter runs through the whole sample. The four ease() calls take steps 240 to 519, the
    // hand-held readings 520 to 1119, and the last two tilts land on 1170 and 1171.
    std::uint32_t step = 240;
    auto ease = [&](float target, int steps) {
        for (int i = 0; i < steps; ++i, ++step) {
            const float next = platform::easeKeyTilt(tilt, target);
            // A tilt is recorded only when its bits change, so steps on which the eased value has
            // settled add nothing and the list has gaps between its steps.
            if (platform::floatBits(next) != platform::floatBits(tilt))
                run.tilts.push_back({step, next});
            tilt = next;
        }
    };
    ease(platform::kKeyTilt, 80);
    ease(0, 80);
    ease(-platform::kKeyTilt, 20);  // let go before it settles
    ease(0, 100);
    // The fixed seed makes each call of sampleRun() produce the same readings, so the tests that
    // alter one field start from the same run.
    std::mt19937 noise(7);
    std::normal_distribution<float> hand(0.1f, 0.02f);
    for (int i = 0; i < 600; ++i, ++step) {
        tilt = platform::quantizeTilt(hand(noise));
        // Unlike the eased part, this stretch records each step, even when rounding gives the same
        // value twice in a row; the reader has to return such repeats too.
        run.tilts.push_back({step, tilt});
    }
    run.tilts.push_back({step + 50, 0.2f});
    run.tilts.push_back({step + 51, -0.0f});
    // Two touches share step 300, so their order has to survive as well. The last event sits on
    // 19999, the highest step inside a run of 20000 steps.
    run.events = {
        {300, RunEvent::Kind::Touch, RunEvent::Phase::Ended, 160, 300, 0},
        {300, RunEvent::Kind::Touch, RunEvent::Phase::Ended, 12.34f, 433, 0},
        {301, RunEvent::Kind::Key, RunEvent::Phase::Ended, 0, 0, 5},
        {500, RunEvent::Kind::Pause, RunEvent::Phase::Ended, 0, 0, 0},
        {520, RunEvent::Kind::Resume, RunEvent::Phase::Ended, 0, 0, 0},
        {19999, RunEvent::Kind::ZeroStep, RunEvent::Phase::Ended, 0, 0, 0},
    };
    return run;
}

TEST(RunFile, ReadsBackWhatWasWrittenBitForBit) {
    const ::Run run = sampleRun();
    const std::vector<std::uint8_t> bytes = encodeRun(run);
    const DecodedRun decoded = decodeRun(bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    const ::Run& back = *decoded.run;
    EXPECT_EQ(back.formatVersion, kRunFormatVersion);
    EXPECT_EQ(back.simulationVersion, kSimulationVersion);
    EXPECT_EQ(back.seed, run.seed);
    EXPECT_EQ(back.carColour, run.carColour);
    EXPECT_EQ(back.playedAt, run.playedAt);
    EXPECT_EQ(back.name, run.name);
    EXPECT_EQ(back.outcome.score, run.outcome.score);
    EXPECT_EQ(back.outcome.steps, run.outcome.steps);
    EXPECT_EQ(back.outcome.end, run.outcome.end);
    EXPECT_TRUE(sameTilts(back.tilts, run.tilts));
    ASSERT_EQ(back.events.size(), run.events.size());
    for (std::size_t i = 0; i < run.events.size(); ++i) {
        EXPECT_EQ(back.events[i].step, run.events[i].step) << i;
        EXPECT_EQ(back.events[i].kind, run.events[i].kind) << i;
        EXPECT_EQ(back.events[i].x, run.events[i].x) << i;
        EXPECT_EQ(back.events[i].y, run.events[i].y) << i;
        EXPECT_EQ(back.events[i].key, run.events[i].key) << i;
    }
    // Encoding the decoded run again must give identical bytes, which also covers stored data that
    // the field checks above do not name.
    EXPECT_EQ(encodeRun(back), bytes);
    EXPECT_EQ(runPlayableHere(back), "");
}

TEST(RunFile, ARunOfAnotherRaceVersionReadsButSaysItCannotBePlayed) {
    ::Run run = sampleRun();
    // A different race version is no reason for decodeRun() to refuse; only runPlayableHere()
    // objects, with a text that is empty for a playable run.
    run.simulationVersion = kSimulationVersion + 1;
    const DecodedRun decoded = decodeRun(encodeRun(run));
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_NE(runPlayableHere(*decoded.run).find("another version of the race"), std::string::npos);
}

// The header's bytes: "VRUN", the format version, the payload's length, then zlib's stream.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// The runs with bad contents below are still written by encodeRun() without complaint, so it is
// decodeRun() that has to check ranges and steps. Each one breaks a rule by a small change to the
// good sample.
TEST(RunFile, RefusesBadBytesWithAReason) {
    const std::vector<std::uint8_t> good = encodeRun(sampleRun());
    ::Run outside = sampleRun();
    // One past the screen's width of 320; the sample's own value here is 160.
    outside.events[0].x = 321;
    ::Run pastEnd = sampleRun();
    pastEnd.outcome.steps = 1000;  // the tilts go on to step 1100 and beyond
    ::Run eventPastEnd = sampleRun();
    // With no tilts left, only the event can be what lies past the end.
    eventPastEnd.tilts.clear();
    eventPastEnd.outcome.steps = 19999;  // the zero step is at 19999
    ::Run tooLong = sampleRun();
    tooLong.outcome.steps = kMaxRunSteps + 1;
    // Nine bytes take away zlib's four-byte checksum and the end of the compressed data before it.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 9);
    std::vector<std::uint8_t> flipped = good;
    // The middle byte lies well behind the short header, so the damage falls in the compressed
    // stream and not in the magic or the version.
    flipped[good.size() / 2] ^= 0x10;
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Offset 4 in the version cases is the byte right after the four letters of "VRUN". Input
    // without those letters is called not a run file, while input that has them but breaks off
    // later is called damaged.
    const std::vector<Case> cases = {
        {"empty", {}, "not a run file"},
        {"another kind of file", {'<', '?', 'x', 'm', 'l', ' '}, "not a run file"},
        {"a newer format", withByte(good, 4, kRunFormatVersion + 1), "newer version of the game"},
        {"format 0", withByte(good, 4, 0), "unknown format"},
        {"truncated", truncated, "damaged"},
        {"a flipped bit", flipped, "damaged"},
        {"a byte after its end", trailing, "damaged"},
        {"a header that ends early", {'V', 'R', 'U', 'N', 1}, "damaged"},
        {"a huge length", {'V', 'R', 'U', 'N', 1, 0xff, 0xff, 0xff, 0xff, 0x0f}, "damaged"},
        {"a touch outside the screen", encodeRun(outside), "outside the 320 x 480 screen"},
        {"tilts past the end", encodeRun(pastEnd), "past its end"},
        {"an input past the end", encodeRun(eventPastEnd), "past its end"},
        {"longer than two hours", encodeRun(tooLong), "longer than two hours"},
    };
    for (const Case& c : cases) {
        const DecodedRun decoded = decodeRun(c.bytes);
        EXPECT_FALSE(decoded) << c.what;
        // The reason is searched for as a part of the message, so the wording around it may change
        // freely.
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos)
            << c.what << ": " << decoded.error;
    }
}

}  // namespace
