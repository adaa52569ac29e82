#include "race_plan.h"

#include <chrono>
#include <cstdlib>

#include "HelloWorldScene.h"
#include "daily_race.h"
#include "ghost_car.h"
#include "platform/files.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

namespace race_plan {

std::int64_t today() {
    if (const char* forced = std::getenv("VANTREL_TODAY")) {
        if (const auto date = daily_race::parseDateText(forced))
            return daily_race::daysFromCivil(*date);
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return daily_race::utcDay(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::filesystem::path documentsFolder() {
    const vantrelAppDelegate* app = vantrelAppDelegate::shared();
    if (app == nullptr)
        return {};
    const std::string file = app->SetDataFilePath();
    return file.empty() ? std::filesystem::path() : std::filesystem::path(file).parent_path();
}

std::filesystem::path runsFolder() {
    const std::filesystem::path documents = documentsFolder();
    return documents.empty() ? documents : documents / "Runs";
}

bool ghostsOn() {
    return daily_store(documentsFolder()).load().ghosts;
}

std::shared_ptr<const Run> loadRun(const std::filesystem::path& file, std::string* error) {
    platform::FileProblem problem;
    const auto bytes = platform::readFile(file, kMaxRunFileBytes, &problem);
    if (!bytes) {
        if (error)
            *error = "The run cannot be read: " + problem.reason + ".";
        return nullptr;
    }
    DecodedRun decoded =
        decodeRun(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!decoded) {
        if (error)
            *error = decoded.error;
        return nullptr;
    }
    if (std::string why = runPlayableHere(*decoded.run); !why.empty()) {
        if (error)
            *error = why;
        return nullptr;
    }
    return std::make_shared<const Run>(std::move(*decoded.run));
}

RacePlan dailyRace(std::int64_t day, const DailyRecord& record) {
    RacePlan plan;
    plan.seed = daily_race::dailySeed(daily_race::civilFromDays(day));
    plan.daily = true;
    plan.day = day;
    if (!record.ghosts)
        return plan;
    if (record.board.day != day)
        return plan;
    for (const daily_race::BoardEntry& entry : record.board.entries) {
        if (entry.run.empty())
            continue;
        // The best that can still be read; a run that cannot is passed over silently (the
        // board's row says so when it is opened).
        if (auto run = loadRun(runsFolder() / entry.run, nullptr); run && run->seed == *plan.seed) {
            plan.ghost = std::move(run);
            break;
        }
    }
    return plan;
}

RacePlan ghostRace(std::shared_ptr<const Run> run) {
    RacePlan plan;
    if (!run)
        return plan;
    plan.seed = run->seed;
    if (ghostsOn())
        plan.ghost = std::move(run);
    return plan;
}

void raceLost(const RacePlan& plan) {
    if (!plan.daily)
        return;
    daily_store(documentsFolder()).update([&plan](DailyRecord& record) {
        record.streak = daily_race::streakAfterPlaying(record.streak, plan.day);
    });
}

void posted(const RacePlan& plan, int score, const std::string& name) {
    if (!plan.daily)
        return;
    daily_store(documentsFolder()).update([&](DailyRecord& record) {
        // The day's board of a race begun before midnight UTC is the day it began on; a board
        // already on a later day is left alone.
        if (record.board.day > plan.day)
            return;
        daily_race::recordOnBoard(record.board, plan.day, {score, name, ""});
    });
}

std::shared_ptr<engine::Scene> raceScene(const RacePlan& plan) {
    if (plan.seed && views::UIApplication::exists())
        views::UIApplication::sharedApplication().random().seed(*plan.seed);
    auto scene = engine::Scene::create();
    auto layer = std::make_shared<HelloWorld>();
    layer->plan = plan;
    layer->init();
    scene->addChild(layer);
    if (plan.ghost) {
        layer->ghost = ghost_car::create(plan.ghost, layer->ccolor);
        scene->addChild(layer->ghost->sprite());
    }
    return scene;
}

}  // namespace race_plan
