/*
 * Settles a race's seed and ghost, builds its scene and records a daily race afterwards.
 * dailyRace() and ghostRace() fill a RacePlan, raceScene() turns one into a seeded race layer that
 * keeps its own copy, and raceLost() and posted() take a plan to update the streak and the board.
 * Those two go by plan.day and not by today(), so a race that runs past midnight counts for the
 * day it was planned for.
 */
#include "race_plan.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "HelloWorldScene.h"
#include "daily_race.h"
#include "ghost_car.h"
#include "platform/files.h"
#include "run_shelf.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

namespace race_plan {

std::int64_t today() {
    if (const char* forced = std::getenv("VANTREL_TODAY")) {
        // A value that does not parse is ignored, and the clock decides as if the variable were
        // not set.
        if (const auto date = daily_race::parseDateText(forced))
            return daily_race::daysFromCivil(*date);
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return daily_race::utcDay(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// The folder is derived from the app's data file on each call; with no app, or no file path, it is
// empty.
std::filesystem::path documentsFolder() {
    const vantrelAppDelegate* app = vantrelAppDelegate::shared();
    if (app == nullptr)
        return {};
    const std::string file = app->SetDataFilePath();
    return file.empty() ? std::filesystem::path() : std::filesystem::path(file).parent_path();
}

std::filesystem::path runsFolder() {
    return RunShelf(documentsFolder()).folder();
}

bool ghostsOn() {
    return daily_store(documentsFolder()).load().ghosts;
}

// The file must pass three steps: reading within the size limit, decoding, and the check that this
// game can play it. The first to fail gives null and, if error is given, its message.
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
    // The seed and day are already set, so each early return below still gives a complete daily
    // race, only without a ghost.
    if (!record.ghosts)
        return plan;
    if (record.board.day != day)
        return plan;
    // Rows are tried in the board's order and the first run that loads and carries the day's seed
    // is taken. If row 1 names no run and row 2's file is gone, row 3's run becomes the ghost.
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
    // No run gives an empty plan, which raceScene() treats as an ordinary race.
    if (!run)
        return plan;
    // The seed must be read before the run is moved into the plan, since run is null after that.
    // It stays set even when ghosts are off.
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

void posted(const RacePlan& plan, const Run& run) {
    if (!plan.daily)
        return;
    const std::filesystem::path folder = runsFolder();
    // The run behind the row, kept beside the other runs under a name of the daily board's
    // own; a run that cannot be kept leaves the row without one.
    char name[80];
    // The time is padded to 12 digits and the seed to 8 hex digits: playedAt 5 and seed 255 end
    // the name in "-000000000005-000000ff.run". The "daily-" prefix is what the clean-up at the
    // end of this function looks for.
    std::snprintf(name, sizeof name, "daily-%s-%012lld-%08x.run",
                  daily_race::dateText(daily_race::civilFromDays(plan.day)).c_str(),
                  static_cast<long long>(run.playedAt), run.seed);
    // Stays empty until the write has succeeded, so a row does not name a file that was not
    // written.
    std::string kept;
    if (!folder.empty()) {
        std::error_code ec;
        // The error code is not looked at, because a folder that could not be made shows up as a
        // failed write just below.
        std::filesystem::create_directories(folder, ec);
        const std::vector<std::uint8_t> bytes = encodeRun(run);
        const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string error;
        if (platform::writeFileAtomically(folder / name, data, &error))
            kept = name;
        else
            std::fprintf(stderr, "vantrel: the daily race's run could not be kept (%s)\n",
                         error.c_str());
    }
    std::vector<daily_race::BoardEntry> dropped;
    daily_store(documentsFolder()).update([&](DailyRecord& record) {
        dropped.clear();
        // The day's board of a race begun before midnight UTC is the day it began on; a board
        // already on a later day is left alone.
        if (record.board.day > plan.day) {
            // With the board on day 101 and the plan on day 100, the new run gets no row. Listing
            // it as dropped lets the loop below delete the file written above.
            dropped.push_back({run.outcome.score, run.name, kept});
            return;
        }
        daily_race::recordOnBoard(record.board, plan.day, {run.outcome.score, run.name, kept},
                                  &dropped);
    });
    // Runs of rows the board no longer has, the new one too when it did not rank.
    for (const daily_race::BoardEntry& gone : dropped) {
        // Only files with this function's own prefix are deleted; a row may name a run kept under
        // another name, and that file stays.
        if (!gone.run.empty() && gone.run.starts_with("daily-")) {
            std::error_code ec;
            std::filesystem::remove(folder / gone.run, ec);
        }
    }
}

std::shared_ptr<engine::Scene> raceScene(const RacePlan& plan) {
    RaceSetup setup;
    const vantrelAppDelegate* app = vantrelAppDelegate::shared();
    setup.carColour = app != nullptr ? app->carcolor() : std::string("red");
    // The optional itself is tested, so a planned seed of 0 still counts. Without a plan's seed
    // the application supplies one, and without an application the RaceSetup keeps its default.
    if (plan.seed)
        setup.seed = *plan.seed;
    else if (views::UIApplication::exists())
        setup.seed = views::UIApplication::sharedApplication().nextRaceSeed();
    auto scene = HelloWorld::scene(setup);
    auto* layer = dynamic_cast<HelloWorld*>(scene->mainLayer());
    // If the main layer is not a HelloWorld, the scene goes back without plan or ghost.
    if (layer == nullptr)
        return scene;
    layer->plan = plan;
    // The layer has to own the ghost: the sprite's frame callback holds it only weakly, so with
    // the sprite alone in the scene the car would stand still. Its colour comes from the ghost's
    // run, not from the player's setting.
    if (plan.ghost) {
        layer->ghost = ghost_car::create(plan.ghost, ghost_car::carImage(plan.ghost->carColour));
        scene->addChild(layer->ghost->sprite());
    }
    return scene;
}

}  // namespace race_plan
