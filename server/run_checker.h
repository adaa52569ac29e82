#pragma once
// What the server asks of the game's own run code: read a run file, and run it again with no
// window, drawing or sound. Nothing a run claims is believed until its replay confirms it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "utc_day.h"

namespace server {

/// What a run file says about itself, before it is verified.
struct RunFacts {
    std::int64_t simVersion = 0;
    std::int64_t seed = 0;
    std::string name;
    /// The race ended (crashes or an empty tank) rather than being left unfinished.
    bool finished = true;
    /// Names the race itself (seed, versions, car and inputs, not the name or the outcome):
    /// the same race sent twice, under any name, has the same digest.
    std::string digest;
};

/// What running the run again gave.
struct RunReplay {
    std::string error;  // why it could not be run; the rest is empty then
    std::int64_t score = 0;
    std::int64_t steps = 0;
    std::string hash;
    bool matchesRecord = false;  // the outcome recorded in the run is the one its replay gave
    std::int64_t recordedScore = 0;
};

class RunChecker {
public:
    virtual ~RunChecker() = default;
    /// The simulation version this server's game code plays.
    virtual std::int64_t simVersion() const = 0;
    /// The run file's facts, or why it cannot be read (a sentence).
    virtual std::variant<RunFacts, std::string> read(std::string_view file) const = 0;
    /// Runs the race again from its inputs alone. Safe from several threads at once.
    virtual RunReplay replay(std::string_view file) const = 0;
    /// The daily race's seed for a day.
    virtual std::int64_t dailySeed(DayNumber day) const = 0;
};

}  // namespace server
