#pragma once
// The ghost: a run's car driving along with the race, drawn translucent. It steers exactly
// as the race's own car does (the same filter of the tilt, the same integration on each step,
// the same start hold and the same edge limits) but from the tilt readings its run recorded,
// step by step, so it stands where that run's car stood. It only reads its run: it takes no
// random numbers, touches nothing, shoots nothing and is not part of the race layer. Its
// picture hangs beside the race layer in the scene, so the race's own state is what it would
// be without a ghost.
//
// Its clock follows the race's: the race tells it when it starts (startf), and its timers run
// on the same scheduler with the same intervals, so its start hold ends on the same steps as
// the recorded race's did. What it cannot know without playing the whole race again is its
// shield: it is always drawn unshielded (near an edge a shielded car stood 4 points further
// out). When its run ended by crashes its car goes at that step; after an empty tank it stays
// where it stopped.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/sprite.h"
#include "run_file.h"

class ghost_car : public std::enable_shared_from_this<ghost_car> {
public:
    /// How see-through the ghost is (0 = invisible, 255 = solid).
    static constexpr std::uint8_t kOpacity = 110;

    /// A ghost of run, drawn with the car picture `image` (the race's own car colour), held
    /// at the middle of the road as the race's car is before the start.
    static std::shared_ptr<ghost_car> create(std::shared_ptr<const Run> run,
                                             const std::string& image);

    /// The player's car picture of a car colour ("red", "green", "yellow"; red for others).
    static std::string carImage(const std::string& colour);

    /// The node to add to the race's scene, after the race layer.
    const std::shared_ptr<engine::Sprite>& sprite() const { return sprite_; }
    const Run& run() const { return *run_; }

    /// The race has started (its startf): from the next step the ghost steers.
    void start();

    /// The steering state, for tests.
    float locy() const { return locy_; }
    bool holding() const { return firstcarpos_; }
    std::uint32_t step() const { return step_; }

private:
    ghost_car(std::shared_ptr<const Run> run, std::shared_ptr<engine::Sprite> sprite);
    void countStep();
    void tick(float dt);
    void holdCheck();
    float tiltAt(std::uint32_t step);
    bool pausedAt(std::uint32_t step);
    bool zeroStepAt(std::uint32_t step) const;
    void filter(float x);

    std::shared_ptr<const Run> run_;
    std::shared_ptr<engine::Sprite> sprite_;
    std::uint32_t step_ = 0;     // the step of the ghost's race now, counted from its first
    std::size_t nextTilt_ = 0;   // the first tilt reading not yet reached
    std::size_t nextEvent_ = 0;  // the first pause or resume not yet reached
    bool paused_ = false;        // the run was paused at step_
    float tilt_ = 0;             // the reading in force
    float acc_ = 0;
    float locy_ = 0;
    bool firstcarpos_ = true;
    bool counting_ = false;
    bool started_ = false;
    bool finished_ = false;
};
