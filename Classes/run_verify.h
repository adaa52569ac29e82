#pragma once
// Checks a run by playing it again: the race on the run's seed and car colour, fed the run's
// inputs step by step, with no window, no drawing and no sound, and no file but the
// resources' pictures and atlases (for the sprites' sizes) read.
//
// Safe to call from several threads at once: each thread plays its race on a director of its
// own (the director and the application are one per thread, and a checking thread has no
// application), and nothing else is shared. Called on a thread whose director is in use (the
// game's own), the check sets that director and the application aside, plays on a director of
// its own, and gives them back untouched.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/geometry.h"

#include "run_file.h"

struct VerifyResult {
    /// False when the run cannot be played here (another race version, a run too long);
    /// error says why, and nothing else is set.
    bool played = false;
    std::string error;
    std::int32_t score = 0;
    std::uint32_t steps = 0;
    RaceEnd end = RaceEnd::Unfinished;
    /// raceStateHash of the race after its last step (run_hash.h).
    std::uint64_t hash = 0;
    /// The race ended as the run says: the same score, steps and way of ending.
    bool matches = false;
};

/// Plays the run through. Work is bounded by the run's steps (at most two hours of game time).
VerifyResult verifyRun(const Run& run, const std::filesystem::path& resources);

/// The run's car after one step of its race: where it stood, its picture (a shield changes
/// it), and whether it was there at all (a race lost by crashes takes it away).
struct CarPose {
    platform::Point position;
    std::string image;
    platform::Rect rect;
    bool shown = false;
};

/// The run's car after each of its steps, from the race played through as verifyRun plays
/// it (on the same terms: no window, drawing or sound, safe from any thread). Empty when the
/// run cannot be played here.
std::vector<CarPose> trackRun(const Run& run, const std::filesystem::path& resources);

/// "score=N steps=S hash=H", H in 16 hexadecimal digits.
std::string verifyLine(const VerifyResult& result);

/// `vantrel --verify FILE`: reads and checks the run, prints the line (or the reason the file
/// cannot be checked, on standard error) and gives the exit status: 0 when the run ends as it
/// says, 3 when not, 2 when the file cannot be read or played.
int verifyRunFile(const std::filesystem::path& file, const std::filesystem::path& resources);
