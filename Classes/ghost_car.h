#pragma once
// The ghost: a run's car driving along with the race, drawn translucent. Where it stands is
// where its run's car stood, step by step: the run is played through once, as a check plays
// it (no window, drawing or sound: a few milliseconds), and the car's place and picture after
// each of its steps are kept. So the ghost steers as its inputs steered, wears its shield
// where its run collected one, and goes where its run's car was taken by the last crash. It
// only reads its run: it takes no random numbers, touches nothing, shoots nothing and is not
// part of the race layer. Its picture hangs beside the race layer in the scene, so the race's
// own state is what it would be without a ghost.
//
// Its clock follows the race's: one step of the race is one step of its run, both counted from
// the scene's first frame. Steps its run spent paused are passed over, so the ghost drives on
// while its run's player had stopped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "run_file.h"
#include "run_verify.h"

class ghost_car : public std::enable_shared_from_this<ghost_car> {
public:
    /// How see-through the ghost is (0 = invisible, 255 = solid).
    static constexpr std::uint8_t kOpacity = 110;

    /// A ghost of run, drawn with the car picture `image` (the race's own car colour) at the
    /// middle of the road, where the race's car stands before the start.
    static std::shared_ptr<ghost_car> create(std::shared_ptr<const Run> run,
                                             const std::string& image);

    /// The player's car picture of a car colour ("red", "green", "yellow"; red for others).
    static std::string carImage(const std::string& colour);

    /// The node to add to the race's scene, after the race layer.
    const std::shared_ptr<engine::Sprite>& sprite() const { return sprite_; }
    const Run& run() const { return *run_; }

    /// The step of its run the ghost stands at, for tests.
    std::uint32_t step() const { return step_; }

private:
    ghost_car(std::shared_ptr<const Run> run, std::shared_ptr<engine::Sprite> sprite);
    void follow(const std::shared_ptr<engine::Sprite>& sprite);
    void countStep();
    bool pausedAt(std::uint32_t step);
    void standAt(const CarPose& pose);

    std::shared_ptr<const Run> run_;
    std::shared_ptr<engine::Sprite> sprite_;
    std::vector<CarPose> track_;  // the run's car after each of its steps
    std::uint32_t step_ = 0;      // the step of the ghost's run now, counted from its first
    std::size_t nextEvent_ = 0;   // the first pause or resume not yet reached
    bool paused_ = false;         // the run was paused at step_
    bool counting_ = false;
    bool finished_ = false;
};
