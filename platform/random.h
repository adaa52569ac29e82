#pragma once
// The game's random source: a seedable generator of uniform 32-bit numbers (what the game
// calls arc4random). The same seed gives the same sequence on every machine.

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL);
    void seed(std::uint64_t seed);
    /// Uniform over 0 .. 2^32 - 1.
    std::uint32_t next();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

}  // namespace platform
