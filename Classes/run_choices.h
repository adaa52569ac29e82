#pragma once
// What a run offers: a board row's run, to race its seed against its ghost or share it; a
// shared run opened from a link or a file, to race against. One alert with the choices; a
// run that cannot be read says why in an alert of its own, and nothing else happens.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene.h"
#include "run_file.h"
#include "views/ui_alert_view.h"

class run_choices : public views::UIAlertViewDelegate,
                    public std::enable_shared_from_this<run_choices> {
public:
    /// How the screen leaves for the next scene (its leaveFor).
    using Leave = std::function<void(std::function<std::shared_ptr<engine::Scene>()>)>;

    static std::shared_ptr<run_choices> create(Leave leave);

    /// The choices for the run in file, titled with the name it was recorded under.
    void open(const std::filesystem::path& file, const std::string& name);
    /// The choices for a run: Watch, Race Ghost, Share, Cancel.
    void open(std::shared_ptr<const Run> run, const std::string& name);
    /// A shared run: reads the file (a run, or a text holding its link), plays it, then offers
    /// to race its ghost; a bad link or file says why, and nothing else happens.
    void openShared(const std::filesystem::path& file);
    /// After a shared run was watched: Race Ghost or Not Now.
    void offerGhost(std::shared_ptr<const Run> run);
    /// The scene that plays a shared run and, when it is left, offers its ghost on the menu.
    static std::shared_ptr<engine::Scene> watchThenOffer(std::shared_ptr<const Run> run);

    // The buttons after Watch (a board row's alert) or from the first (a shared run's, whose
    // second is "Not Now").
    static constexpr int kRaceGhost = 0;
    static constexpr int kShare = 1;
    void alertViewClickedButtonAtIndex(views::UIAlertView& alert, int buttonIndex) override;

    /// Shows a one-button alert with a message (a refusal, a share's result).
    static void say(const std::string& title, const std::string& message);

private:
    explicit run_choices(Leave leave) : leave_(std::move(leave)) {}

    Leave leave_;
    std::shared_ptr<const Run> run_;
    bool shared_ = false;
};
