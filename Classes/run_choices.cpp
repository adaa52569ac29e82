#include "run_choices.h"

#include "HelloWorldScene.h"
#include "engine/director.h"
#include "menu_screen.h"
#include "platform/files.h"
#include "race_plan.h"
#include "run_replay.h"
#include "run_share_file.h"

std::shared_ptr<run_choices> run_choices::create(Leave leave) {
    return std::shared_ptr<run_choices>(new run_choices(std::move(leave)));
}

void run_choices::say(const std::string& title, const std::string& message) {
    views::UIAlertView::create(title, message, {}, {"OK"})->show();
}

void run_choices::open(const std::filesystem::path& file, const std::string& name) {
    std::string error;
    std::shared_ptr<const Run> run = race_plan::loadRun(file, &error);
    if (!run) {
        say("Run", error);
        return;
    }
    open(std::move(run), name);
}

void run_choices::open(std::shared_ptr<const Run> run, const std::string& name) {
    if (!run)
        return;
    if (std::string why = runPlayableHere(*run); !why.empty()) {
        say("Run", why);
        return;
    }
    run_ = std::move(run);
    shared_ = false;
    const std::string title = name.empty() ? "Run" : name;
    const std::string message =
        std::to_string(run_->outcome.score) + " points on seed " + std::to_string(run_->seed);
    views::UIAlertView::create(title, message, weak_from_this(),
                               {"Watch", "Race Ghost", "Share", "Cancel"})
        ->show();
}

void run_choices::offerGhost(std::shared_ptr<const Run> run) {
    run_ = std::move(run);
    shared_ = true;
    const std::string who = run_->name.empty() ? "Someone" : run_->name;
    auto alert = views::UIAlertView::create(
        "Shared Run",
        who + " scored " + std::to_string(run_->outcome.score) + " on this seed. Race the ghost?",
        weak_from_this(), {"Race Ghost", "Not Now"});
    alert->setKeyButton(0);  // the keys' ring comes up on Race Ghost: Enter twice races it
    alert->show();
}

std::shared_ptr<engine::Scene> run_choices::watchThenOffer(std::shared_ptr<const Run> run) {
    // Once the run has played to its end (and its end has shown a moment) the ghost is offered
    // over it. Leaving before (its Leave, or Escape) comes back to the menu, which offers it.
    auto offered = std::make_shared<bool>(false);
    // The offer's alert tells this object, which lives as long as the watched race (its Leave
    // keeps it).
    auto choices = create([](std::function<std::shared_ptr<engine::Scene>()> next) {
        if (HelloWorld* race = HelloWorld::running())
            race->leaveTo(next);
    });
    auto scene = RaceReplay::scene(run, [run, offered, choices] {
        if (HelloWorld* race = HelloWorld::running())
            race->leaveToMenu();
        if (*offered)
            return;
        auto* menu = dynamic_cast<menu_screen*>(engine::Director::sharedDirector().frontLayer());
        if (menu != nullptr)
            menu->offerSharedGhost(run);
    });
    if (!scene)
        return scene;
    auto watcher = engine::Node::create();
    engine::Node* node = watcher.get();
    std::weak_ptr<run_choices> weakChoices = choices;
    watcher->scheduleUpdate("offerGhost", [node, run, offered, weakChoices](float) {
        const HelloWorld* race = HelloWorld::running();
        if (*offered || race == nullptr || race->replay() == nullptr || !race->replay()->finished())
            return;
        *offered = true;
        node->unschedule("offerGhost");
        constexpr double kEndShown = 1.5;  // the lost race's last picture, before the question
        node->performSelectorAfterDelay("offerGhost", kEndShown, [run, weakChoices] {
            if (auto choices = weakChoices.lock())
                choices->offerGhost(run);
        });
    });
    scene->addChild(watcher);
    return scene;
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
        say("Shared Run", error);
        return;
    }
    std::shared_ptr<const Run> run = readSharedRun(*bytes, &error);
    if (!run) {
        say("Shared Run", error);
        return;
    }
    // Played first, then the ghost is offered.
    leave_([run] { return watchThenOffer(run); });
}

void run_choices::alertViewClickedButtonAtIndex(views::UIAlertView&, int buttonIndex) {
    if (!run_)
        return;
    // A board row's alert has Watch first; the shared run's starts at Race Ghost.
    if (!shared_) {
        if (buttonIndex == 0) {
            leave_([run = run_] { return RaceReplay::scene(run); });
            return;
        }
        --buttonIndex;
    }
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
