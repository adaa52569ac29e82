#pragma once
// The world board's settings, kept in "WorldBoard.txt" (an XML property list) in the
// Documents folder beside the settings and scores, whose six keys stay as they are: whether
// recorded scores go to the world board (off until the player turns it on), the server's
// address, and the player's best runs on the world board, all-time and of the last daily race
// sent (their ids there and scores), which find the player's world ranks. Every change is read,
// changed and written back under the folder's lock, atomically, so two copies of the game keep each
// other's changes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct WorldSettings {
    bool on = false;
    /// "http://host:port"; empty: the default (the page's own origin in a browser).
    std::string server;
    std::int64_t bestRun = 0;  // 0: none accepted yet
    std::int64_t bestScore = 0;
    /// The player's best run on the daily board of dailyDate ("YYYY-MM-DD").
    std::string dailyDate;
    std::int64_t dailyRun = 0;
    std::int64_t dailyScore = 0;
    bool operator==(const WorldSettings&) const = default;
};

class world_settings_file {
public:
    static constexpr const char* kFileName = "WorldBoard.txt";

    /// Over the given Documents folder (empty: nothing is read or saved).
    explicit world_settings_file(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// What the file holds; a missing or unreadable file, or key, gives the defaults.
    WorldSettings load() const;
    /// Applies change to what the file holds now and writes the result back, under the
    /// folder's lock. An unreadable file is first kept beside it as
    /// "WorldBoard.txt.unreadable". False (said on standard error) when it could not be
    /// written: the old file stays whole.
    bool update(const std::function<void(WorldSettings&)>& change) const;

private:
    std::filesystem::path folder_;
};
