#pragma once
// Watching a run: the race on the run's seed and car colour, played from the run step by
// step while the player's own touches and keys stay out of it, at 1x, 2x or 4x, paused or
// not, with a bar of buttons at the bottom ("1x", "2x", "4x", "Pause", "Leave"). Keys:
// Page Up and Page Down change the speed, P or Pause pauses, Escape leaves; Tab or the arrows and
// Return reach every button. After its last step a lost race plays out its end (without the
// dialogues); an unfinished one stands still.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "platform/input_event.h"
#include "run_file.h"
#include "run_player.h"
#include "run_verify.h"
#include "views/ui_button.h"
#include "views/ui_label.h"

class HelloWorld;

/// The scene of `vantrel --replay FILE`: the run in the file, whose Leave ends the game; null
/// with the reason in error when the file cannot be read or played.
std::shared_ptr<engine::Scene> launchReplay(const std::filesystem::path& file, std::string* error);

class RaceReplay final : public engine::StepDriver {
public:
    /// What leaving does: by default the main menu comes.
    using Leave = std::function<void()>;

    /// The scene that watches the run, or null when this game cannot play it (another race
    /// version: error then says so).
    static std::shared_ptr<engine::Scene> scene(std::shared_ptr<const Run> run,
                                                Leave leave = nullptr,
                                                std::string* error = nullptr);

    RaceReplay(HelloWorld& race, std::shared_ptr<const Run> run, Leave leave);
    ~RaceReplay() override;

    void frameStep(engine::Director& director, double dt) override;
    /// The replay's keys; false for the rest.
    bool keyPressed(platform::Key key);

    int speed() const { return speed_; }
    void setSpeed(int speed);
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    /// Every step of the run has been played.
    bool finished() const { return player_.finished(); }
    const RunPlayer& player() const { return player_; }
    /// How the watched race ended, taken when its last recorded step was played (as
    /// verifyRun tells it); played stays false until then.
    const VerifyResult& result() const { return result_; }
    void leave();

private:
    void addControls();
    /// Notes the result once the run's steps are played or the race has ended.
    void noteEnd();
    void showState();

    HelloWorld& race_;
    RunPlayer player_;
    Leave leave_;
    int speed_ = 1;
    bool paused_ = false;
    bool left_ = false;
    std::vector<std::shared_ptr<views::UILabel>> labels_;  // 1x, 2x, 4x, Pause
    std::shared_ptr<views::UIView> bar_;
    VerifyResult result_;
};
