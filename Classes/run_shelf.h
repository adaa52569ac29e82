#pragma once
// Where runs are kept: the folder "runs" in the Documents folder, beside the saved store. It
// holds the runs of the last ten races and the run behind each row of the score board, with
// the store's care: each file written whole or not at all, under the folder's lock, and
// nothing outside the Documents folder. A run that cannot be written (a full disk) is lost,
// and the game says so once; the store's own save never waits for it and never depends on it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run_file.h"

class RunShelf {
public:
    static constexpr std::size_t kRecentRaces = 10;

    /// An empty Documents folder (none could be had) keeps nothing.
    explicit RunShelf(std::filesystem::path documents);

    const std::filesystem::path& folder() const { return folder_; }

    /// Keeps the run among the last races (a later copy of the same race replaces the
    /// earlier: the run with its name). False when it could not be written.
    bool keepRecent(const Run& run);
    /// Keeps the run as the one behind its row of the board (scores and names as the store
    /// has them now, the run's score and name among them) and lets go of the runs of rows the
    /// board no longer holds.
    bool keepOnBoard(const Run& run, const std::vector<std::string>& scores,
                     const std::vector<std::string>& names);
    /// The run behind row `row` of the board, when one is kept.
    std::optional<Run> boardRun(const std::vector<std::string>& scores,
                                const std::vector<std::string>& names, std::size_t row) const;
    /// The files of the last races, newest first.
    std::vector<std::filesystem::path> recentFiles() const;

private:
    std::filesystem::path documents_;
    std::filesystem::path folder_;
};

/// Reads a run file: the run, or why not (a missing file, an unreadable one, a bad run).
DecodedRun readRunFile(const std::filesystem::path& path);
