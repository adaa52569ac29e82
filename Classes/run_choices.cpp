#include "run_choices.h"

#include "platform/files.h"
#include "race_plan.h"
#include "run_share_file.h"

std::shared_ptr<run_choices> run_choices::create(Leave leave) {
    return std::shared_ptr<run_choices>(new run_choices(std::move(leave)));
}

void run_choices::say(const std::string& title, const std::string& message) {
    views::UIAlertView::create(title, message, {}, {"OK"})->show();
}

void run_choices::open(const std::filesystem::path& file, const std::string& name) {
    std::string error;
    run_ = race_plan::loadRun(file, &error);
    if (!run_) {
        say("Run", error);
        return;
    }
    shared_ = false;
    const std::string title = name.empty() ? "Run" : name;
    const std::string message =
        std::to_string(run_->outcome.score) + " points on seed " + std::to_string(run_->seed);
    views::UIAlertView::create(title, message, weak_from_this(), {"Race Ghost", "Share", "Cancel"})
        ->show();
}

void run_choices::openShared(const std::filesystem::path& file) {
    // A link to a 64 KB run is about 87,000 characters; a bigger file is no shared run.
    constexpr std::size_t kMaxSharedFileBytes = 128 * 1024;
    platform::FileProblem problem;
    const auto bytes = platform::readFile(file, kMaxSharedFileBytes, &problem);
    std::string error;
    if (!bytes) {
        error = problem.check == platform::FileCheck::TooBig
                    ? "This run is larger than 64 KB: it is not a run of this game."
                    : "The shared run cannot be read: " + problem.reason + ".";
    } else {
        run_ = readSharedRun(*bytes, &error);
    }
    if (!run_) {
        say("Shared Run", error);
        return;
    }
    shared_ = true;
    const std::string who = run_->name.empty() ? "Someone" : run_->name;
    views::UIAlertView::create(
        "Shared Run",
        who + " scored " + std::to_string(run_->outcome.score) + " on this seed. Race the ghost?",
        weak_from_this(), {"Race Ghost", "Not Now"})
        ->show();
}

void run_choices::alertViewClickedButtonAtIndex(views::UIAlertView&, int buttonIndex) {
    if (!run_)
        return;
    switch (buttonIndex) {
        case kRaceGhost:
            leave_([plan = race_plan::ghostRace(run_)] { return race_plan::raceScene(plan); });
            break;
        case kShare: {
            if (shared_)
                break;  // "Not Now"
            const SharedRun shared = shareRun(*run_, race_plan::documentsFolder());
            say("Share", shared.message);
            break;
        }
        default:
            break;
    }
}
