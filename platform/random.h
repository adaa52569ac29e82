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

/// The seeds of one launch's races, one after another, each race drawing its random numbers
/// from a generator of its own seeded with its seed (so a race can be played again from its
/// seed alone). The first race's seed is the launch's seed, so the first race of a launch with
/// --seed N plays as a launch with that seed always has; the next ones are drawn from a
/// generator seeded with it.
class RaceSeeds {
public:
    explicit RaceSeeds(std::uint32_t first) : first_(first), more_(first ^ 0x9e3779b9u) {}
    std::uint32_t next() {
        if (!taken_) {
            taken_ = true;
            return first_;
        }
        return more_.next();
    }

private:
    std::uint32_t first_;
    Random more_;
    bool taken_ = false;
};

}  // namespace platform
