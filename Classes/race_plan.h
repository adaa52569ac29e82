#pragma once
// What a race is to be before it starts: the race the menu's PLAY starts (its own seed, no
// ghost), today's daily race (the day's seed, the ghost of the day's best run), or a race on
// the seed of a run someone opened, against that run's ghost. Also where the daily race finds
// today's date and the runs it races against.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "daily_store.h"
#include "engine/scene.h"
#include "run_file.h"

struct RacePlan {
    std::optional<std::uint32_t> seed;  // none: the race draws its own
    bool daily = false;                 // recorded on the day's board, counts for the streak
    std::int64_t day = 0;               // the daily race's UTC day
    std::shared_ptr<const Run> ghost;   // the run whose ghost drives along, or none
};

namespace race_plan {

/// Today's UTC day (days since 1970-01-01). The environment variable VANTREL_TODAY
/// ("YYYY-MM-DD") stands in for the calendar, so a test or a page gets a day of its choice.
std::int64_t today();

/// The Documents folder of the running game (empty: nothing is saved).
std::filesystem::path documentsFolder();
/// Where the runs are kept.
std::filesystem::path runsFolder();
/// The settings screen's ghost switch (on unless switched off).
bool ghostsOn();

/// The run in the file, or a sentence for the player saying why there is none.
std::shared_ptr<const Run> loadRun(const std::filesystem::path& file, std::string* error);

/// Today's daily race: the day's seed, and the ghost of the best run on the day's board
/// when ghosts are on.
RacePlan dailyRace(std::int64_t day, const DailyRecord& record);
/// A race on run's seed against its ghost (no ghost when ghosts are off).
RacePlan ghostRace(std::shared_ptr<const Run> run);

/// A planned race was lost: a daily race counts for the streak.
void raceLost(const RacePlan& plan);
/// The player answered the score question of a planned race: a daily race's run (its score
/// and name, empty for NO) goes on the day's board, and the runs of rows that fell off go.
void posted(const RacePlan& plan, const Run& run);

/// A new race scene for the plan: the race layer, seeded as planned, and the ghost's car
/// beside it.
std::shared_ptr<engine::Scene> raceScene(const RacePlan& plan);

}  // namespace race_plan
