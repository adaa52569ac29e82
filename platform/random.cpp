#include "platform/random.h"

// PCG32 (XSH RR variant, 64-bit state, 32-bit output). Pure integer arithmetic, so the same
// seed gives the same numbers on every machine and compiler.

namespace platform {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kStream = 0xda3e39cb94b95bdbULL;
}  // namespace

Random::Random(std::uint64_t seed) {
    this->seed(seed);
}

void Random::seed(std::uint64_t seed) {
    state_ = 0;
    increment_ = (kStream << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

std::uint32_t Random::next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace platform
