#pragma once
// Where the daily race keeps what it remembers between launches: the day's board, the streak
// and the ghost switch, in "DailyRace.txt" (an XML property list) in the Documents folder,
// beside the settings and scores. Every change is read, changed and written back under the
// folder's lock, so two copies of the game running at once keep each other's races; the
// write is atomic and lands in that folder only. docs/daily-race.md describes the keys.

#include <filesystem>
#include <functional>
#include <string>

#include "daily_race.h"

struct DailyRecord {
    daily_race::Board board;
    daily_race::Streak streak;
    bool ghosts = true;  // the settings screen's ghost switch
};

class daily_store {
public:
    /// The file's name in the Documents folder.
    static constexpr const char* kFileName = "DailyRace.txt";

    /// A store over the given Documents folder (empty: nothing is read or saved).
    explicit daily_store(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// What the file holds; a missing or unreadable file (or key) gives the defaults.
    DailyRecord load() const;
    /// Applies change to what the file holds now and writes the result back, under the
    /// folder's lock. A file that cannot be read is first kept beside it as
    /// "DailyRace.txt.unreadable". A failed write leaves the old file whole, says why on
    /// standard error and returns false; the change is then lost, the game goes on.
    bool update(const std::function<void(DailyRecord&)>& change) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};
