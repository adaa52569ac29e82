#pragma once
// Writes down a race as it is played: at each step what reached the race (run_file.h), and
// how it ended. The race calls it at the places its input comes in; it only appends to
// lists, so it costs the race nothing to speak of.

#include <cstdint>
#include <string>

#include "run_file.h"

class RunRecorder {
public:
    RunRecorder() = default;
    RunRecorder(std::uint32_t seed, std::string carColour, std::int64_t playedAt);

    /// A step of the race begins: dt its seconds (0 when zeroed), paused the director's state.
    void stepWillBegin(double dt, bool paused);
    /// The tilt the race was told in the current step.
    void tilt(float x);
    /// A touch or a key that reached the race between steps (it counts for the next step).
    void touch(RunEvent::Phase phase, float x, float y);
    void key(std::uint8_t key);
    /// The race was lost in the current step, with this score. Nothing is recorded after.
    void raceEnded(RaceEnd how, int score);
    bool ended() const { return run_.outcome.end != RaceEnd::Unfinished; }
    /// The name entered for the race.
    void setName(std::string name) { run_.name = std::move(name); }

    /// Steps begun so far.
    std::uint32_t steps() const { return steps_; }
    /// The run as it stands; a race not yet lost is unfinished after the steps so far, with
    /// this score.
    Run run(int scoreSoFar) const;

private:
    Run run_;
    std::uint32_t steps_ = 0;
    bool paused_ = false;
};
