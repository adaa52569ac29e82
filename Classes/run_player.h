#pragma once
// Plays a run back into a race made for it (HelloWorld::scene with the run's seed and car
// colour, playsRun set): step by step, what reached the race when it was played reaches it
// again, in the same order (a step's touches and keys, then its tilt, its pause and its
// length), so the race runs exactly as it ran. Used to watch a run and to check one.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "run_file.h"

namespace engine {
class Director;
}

class RunPlayer {
public:
    explicit RunPlayer(std::shared_ptr<const Run> run);

    /// Plays the next step of the run into the director's running race. False (and nothing
    /// done) once every step of the run has been played.
    bool step(engine::Director& director);
    bool finished() const { return step_ >= run_->outcome.steps; }
    std::uint32_t stepsPlayed() const { return step_; }
    const Run& run() const { return *run_; }

private:
    std::shared_ptr<const Run> run_;
    std::uint32_t step_ = 0;
    std::size_t nextTilt_ = 0;
    std::size_t nextEvent_ = 0;
    float tilt_ = 0;
    bool paused_ = false;
};
