#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace {

// Reference values from an independent PCG32 (XSH RR) written from the published algorithm;
// a replay recorded on one machine must give these numbers on every other.
TEST(Random, SequenceIsPinnedForASeed) {
    platform::Random random(42);
    const std::array<std::uint32_t, 4> expected = {0x713066ea, 0x3c7a0d56, 0xf424216a, 0x25c89145};
    for (std::uint32_t value : expected) EXPECT_EQ(random.next(), value);

    platform::Random byDefault;
    EXPECT_EQ(byDefault.next(), 0x1bbeb4f2u);
    EXPECT_EQ(byDefault.next(), 0xe82e89e9u);
}

TEST(Random, ReseedingRestartsTheSequenceAndSeedsDiffer) {
    platform::Random a(7);
    const std::uint32_t first = a.next();
    a.next();
    a.seed(7);
    EXPECT_EQ(a.next(), first);

    platform::Random b(8);
    EXPECT_NE(b.next(), first);
}

// Every bit of the output must be used: a fault in the rotation or the shift shows up as a
// stuck or lopsided bit long before it shows up in play.
TEST(Random, EveryOutputBitIsBalanced) {
    platform::Random random(12345);
    constexpr int kDraws = 1 << 16;
    std::array<int, 32> ones{};
    for (int i = 0; i < kDraws; ++i) {
        const std::uint32_t v = random.next();
        for (int bit = 0; bit < 32; ++bit) ones[bit] += (v >> bit) & 1u;
    }
    for (int bit = 0; bit < 32; ++bit) {
        EXPECT_NEAR(ones[bit], kDraws / 2, kDraws / 50) << "bit " << bit;
    }
}

}  // namespace
