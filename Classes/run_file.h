#pragma once
// A run: one race as it was played, small enough to keep, send and play again. The race is
// deterministic, so a run is its seed, its car colour and what reached the race at each of
// its fixed steps of 1/60 s: the tilt readings, the touches, the keys the race takes, and
// the moments the race was paused or a step took no time. Its outcome (score, steps, how the
// race ended) and the name entered for it come along, so a run can be checked by playing it
// again (run_verify.h). docs/run-format.md describes the bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// The bytes' layout. A reader refuses a newer one.
inline constexpr std::uint32_t kRunFormatVersion = 1;
/// The race's rules and numbers: a run plays the same only in a race of the same version.
/// Raise it with any change that can move a single bit of a race.
inline constexpr std::uint32_t kSimulationVersion = 1;
/// Steps of 1/60 s: the longest run there is (two hours of game time).
inline constexpr std::uint32_t kMaxRunSteps = 2 * 60 * 60 * 60;

/// How the race ended.
enum class RaceEnd : std::uint8_t {
    Unfinished = 0,  // left before it was lost (the game was closed)
    Crashes = 1,     // the third crash
    EmptyTank = 2,
};

/// The tilt reported to the race from `step` on (x in g), until the next reading. Before the
/// first reading the race is told 0.
struct RunTilt {
    std::uint32_t step = 0;
    float x = 0;
};

/// Something else that reached the race at the start of a step, before its tilt and its
/// timers: a touch (in view points: origin top left, y down), a key, the pause, a step that
/// took no time (the clock jumped).
struct RunEvent {
    enum class Kind : std::uint8_t {
        Touch = 0,
        Key = 1,
        Pause = 2,     // from this step on the race's timers and actions stand still
        Resume = 3,    // and from this one they run again
        ZeroStep = 4,  // this step takes 0 s instead of 1/60
    };
    /// A touch's phase (views::UITouch::Phase's values).
    enum class Phase : std::uint8_t { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

    std::uint32_t step = 0;
    Kind kind = Kind::Touch;
    Phase phase = Phase::Ended;
    float x = 0, y = 0;
    std::uint8_t key = 0;  // a platform::Key value
};

struct RunOutcome {
    std::int32_t score = 0;
    /// Steps from the race's first to the one it ended in, that one included; for an
    /// unfinished race, the steps it ran.
    std::uint32_t steps = 0;
    RaceEnd end = RaceEnd::Unfinished;
};

struct Run {
    std::uint32_t formatVersion = kRunFormatVersion;
    std::uint32_t simulationVersion = kSimulationVersion;
    std::uint32_t seed = 0;
    std::string carColour = "red";  // "red", "green" or "yellow"
    /// When the race was played: seconds since 1970 (UTC); 0 when not known.
    std::int64_t playedAt = 0;
    std::vector<RunTilt> tilts;    // by step, one per change
    std::vector<RunEvent> events;  // by step, in the order they reached the race
    RunOutcome outcome;
    std::string name;  // empty: none was entered
};

/// The run's bytes (docs/run-format.md).
std::vector<std::uint8_t> encodeRun(const Run& run);

/// A decoded run, or why the bytes are not one (a sentence for the player).
struct DecodedRun {
    std::optional<Run> run;
    std::string error;
    explicit operator bool() const { return run.has_value(); }
};

/// Reads a run. Refuses, with a reason: bytes that are not a run, a run of a newer or unknown
/// format, a damaged one, one longer than two hours of game time, one with a touch outside
/// the 320 x 480 screen or with inputs after the step its outcome says the race ended in.
/// The work is bounded by the size of the bytes and the two-hour limit. A run of another
/// simulation version decodes (so that it can be named) but must not be played: see
/// runPlayableHere.
DecodedRun decodeRun(std::span<const std::uint8_t> bytes);

/// Empty when this game can play the run; else a sentence saying why not.
std::string runPlayableHere(const Run& run);

/// The largest run file read (a two-hour race tilted by hand stays well below it).
inline constexpr std::size_t kMaxRunFileBytes = 4u << 20;
