#include "run_recorder.h"

#include <algorithm>

#include "platform/tilt.h"

RunRecorder::RunRecorder(std::uint32_t seed, std::string carColour, std::int64_t playedAt) {
    run_.seed = seed;
    run_.carColour = std::move(carColour);
    run_.playedAt = playedAt;
}

void RunRecorder::stepWillBegin(double dt, bool paused) {
    if (ended() || steps_ >= kMaxRunSteps)
        return;
    const std::uint32_t step = steps_++;
    if (paused != paused_) {
        paused_ = paused;
        run_.events.push_back(
            {step, paused ? RunEvent::Kind::Pause : RunEvent::Kind::Resume, {}, 0, 0, 0});
    }
    if (!(dt > 0))
        run_.events.push_back({step, RunEvent::Kind::ZeroStep, {}, 0, 0, 0});
}

void RunRecorder::tilt(float x) {
    if (ended() || steps_ == 0)
        return;
    // Only changes are kept, to the bit (-0 is not 0 to the race's arithmetic).
    const float last = run_.tilts.empty() ? 0.0f : run_.tilts.back().x;
    if (platform::floatBits(x) == platform::floatBits(last))
        return;
    run_.tilts.push_back({steps_ - 1, x});
}

void RunRecorder::touch(RunEvent::Phase phase, float x, float y) {
    // The race takes no touch outside the screen: one changes nothing, and is not kept.
    if (!(x >= 0 && x <= 320 && y >= 0 && y <= 480))
        return;
    if (!ended() && steps_ < kMaxRunSteps)
        run_.events.push_back({steps_, RunEvent::Kind::Touch, phase, x, y, 0});
}

void RunRecorder::key(std::uint8_t key) {
    if (!ended() && steps_ < kMaxRunSteps)
        run_.events.push_back({steps_, RunEvent::Kind::Key, {}, 0, 0, key});
}

void RunRecorder::raceEnded(RaceEnd how, int score) {
    // A race still going after two hours was kept no further: its run stays unfinished there.
    if (ended() || steps_ >= kMaxRunSteps)
        return;
    run_.outcome = {score, steps_, how};
}

Run RunRecorder::run(int scoreSoFar) const {
    Run run = run_;
    if (!ended())
        run.outcome = {scoreSoFar, steps_, RaceEnd::Unfinished};
    // What came in after the last step ran never reached the race.
    std::erase_if(run.events, [&](const RunEvent& e) { return e.step >= run.outcome.steps; });
    return run;
}
