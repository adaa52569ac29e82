#include "run_verify.h"

#include "HelloWorldScene.h"
#include "engine/director.h"
#include "run_hash.h"
#include "run_player.h"
#include "run_shelf.h"
#include "views/ui_application.h"

#include <cstdio>
#include <functional>

namespace {

/// This thread's director for the length of one check, one that only simulates; gone after,
/// with every node of the race.
class SimulationDirector {
public:
    explicit SimulationDirector(const std::filesystem::path& resources) {
        engine::Director::purgeSharedDirector();
        engine::Director::setServices({nullptr, nullptr, resources});
    }
    ~SimulationDirector() { engine::Director::purgeSharedDirector(); }
    SimulationDirector(const SimulationDirector&) = delete;
    SimulationDirector& operator=(const SimulationDirector&) = delete;
};

}  // namespace

using AfterStep = std::function<void(const HelloWorld&)>;

/// The check itself, on this thread's director (made for it and gone after); afterStep, when
/// given, sees the race after each step.
static VerifyResult verifyOnThisThread(const Run& run, const std::filesystem::path& resources,
                                       const AfterStep& afterStep) {
    VerifyResult result;
    if (std::string why = runPlayableHere(run); !why.empty()) {
        result.error = why;
        return result;
    }
    if (run.outcome.steps > kMaxRunSteps) {
        result.error = "This run is longer than two hours of game time.";
        return result;
    }
    SimulationDirector scope(resources);
    engine::Director& director = engine::Director::sharedDirector();
    auto scene = HelloWorld::scene({run.seed, run.carColour, true});
    director.runWithScene(scene);
    HelloWorld* race = HelloWorld::running();
    RunPlayer player(std::make_shared<const Run>(run));
    while (race && !race->recorder().ended() && player.step(director)) {
        if (afterStep)
            afterStep(*race);
    }
    const Run replayed = race ? race->run() : Run{};
    result.played = true;
    result.score = replayed.outcome.score;
    result.steps = replayed.outcome.steps;
    result.end = replayed.outcome.end;
    result.hash = race ? raceStateHash(*race) : 0;
    result.matches = result.score == run.outcome.score && result.steps == run.outcome.steps &&
                     result.end == run.outcome.end;
    return result;
}

/// The check on a director of its own. Where this thread's director is the game's own, the
/// game's director and application are set aside for the check and come back untouched (no
/// thread is needed, which a page does not have).
static VerifyResult verifyApart(const Run& run, const std::filesystem::path& resources,
                                const AfterStep& afterStep) {
    if (!engine::Director::hasSharedDirector())
        return verifyOnThisThread(run, resources, afterStep);
    const views::UIApplication::SetAside noApplication;
    const engine::Director::SetAside noDirector;
    return verifyOnThisThread(run, resources, afterStep);
}

VerifyResult verifyRun(const Run& run, const std::filesystem::path& resources) {
    return verifyApart(run, resources, {});
}

std::vector<CarPose> trackRun(const Run& run, const std::filesystem::path& resources) {
    std::vector<CarPose> poses;
    poses.reserve(run.outcome.steps);
    const VerifyResult result = verifyApart(run, resources, [&](const HelloWorld& race) {
        CarPose pose;
        if (race.mainCar && race.mainCar->parent() != nullptr) {
            pose.position = race.mainCar->position();
            pose.image = race.mainCar->imageName();
            pose.rect = race.mainCar->textureRect();
            pose.shown = true;
        }
        poses.push_back(std::move(pose));
    });
    if (!result.played)
        poses.clear();
    return poses;
}

std::string verifyLine(const VerifyResult& result) {
    return "score=" + std::to_string(result.score) + " steps=" + std::to_string(result.steps) +
           " hash=" + hashText(result.hash);
}

int verifyRunFile(const std::filesystem::path& file, const std::filesystem::path& resources) {
    const DecodedRun decoded = readRunFile(file);
    if (!decoded) {
        std::fprintf(stderr, "vantrel: %s\n", decoded.error.c_str());
        return 2;
    }
    const VerifyResult result = verifyRun(*decoded.run, resources);
    if (!result.played) {
        std::fprintf(stderr, "vantrel: %s\n", result.error.c_str());
        return 2;
    }
    std::printf("%s\n", verifyLine(result).c_str());
    return result.matches ? 0 : 3;
}
