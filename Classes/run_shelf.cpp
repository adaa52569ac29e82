#include "run_shelf.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "platform/folder_lock.h"

namespace {

constexpr std::string_view kRecentPrefix = "race-";
constexpr std::string_view kBoardPrefix = "board-";
constexpr std::string_view kSuffix = ".run";
// How long a save waits for another copy of the game to let go of the folder: each run file is
// written whole under a name of its own, so after that it goes on without the lock.
constexpr double kLockWait = 0.5;

/// The race's own name: when it was played and its seed, so the copy of a race saved again
/// (with its name) takes the place of the first.
std::string raceName(std::string_view prefix, const Run& run) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%012lld-%08x", static_cast<long long>(run.playedAt),
                  run.seed);
    return std::string(prefix) + buffer + std::string(kSuffix);
}

bool isRunFile(const std::filesystem::path& path, std::string_view prefix) {
    const std::string name = path.filename().string();
    return name.size() > prefix.size() + kSuffix.size() && name.starts_with(prefix) &&
           name.ends_with(kSuffix);
}

std::vector<std::filesystem::path> filesOf(const std::filesystem::path& folder,
                                           std::string_view prefix) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (isRunFile(entry.path(), prefix))
            out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// Says once in the game's life that a run was lost, and why.
void reportLost(const std::string& why) {
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        std::fprintf(stderr, "vantrel: a race's run could not be kept (%s); its score is kept\n",
                     why.c_str());
    }
}

bool writeRun(const std::filesystem::path& folder, const std::string& name, const Run& run) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::vector<std::uint8_t> bytes = encodeRun(run);
    std::string error;
    if (!platform::writeFileAtomically(
            folder / name,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
        reportLost(error.empty() ? "the folder cannot be written" : error);
        return false;
    }
    return true;
}

/// Which board run files stand for which rows: rows matched to runs by score text and name,
/// equal rows to their runs in the order they were played.
std::map<std::size_t, std::filesystem::path> matchBoard(
    const std::vector<std::filesystem::path>& files, const std::vector<std::string>& scores,
    const std::vector<std::string>& names, std::vector<std::filesystem::path>* unmatched) {
    std::map<std::size_t, std::filesystem::path> rows;
    for (const auto& file : files) {
        const DecodedRun decoded = readRunFile(file);
        bool placed = false;
        if (decoded) {
            const std::string score = std::to_string(decoded.run->outcome.score);
            for (std::size_t i = 0; i < scores.size() && i < names.size(); ++i) {
                if (!rows.contains(i) && scores[i] == score && names[i] == decoded.run->name) {
                    rows[i] = file;
                    placed = true;
                    break;
                }
            }
        }
        if (!placed && unmatched)
            unmatched->push_back(file);
    }
    return rows;
}

}  // namespace

DecodedRun readRunFile(const std::filesystem::path& path) {
    platform::FileProblem problem;
    const auto bytes = platform::readFile(path, kMaxRunFileBytes, &problem);
    if (!bytes) {
        DecodedRun result;
        result.error = "The run file " + path.string() + " cannot be read: " +
                       (problem.reason.empty() ? "it is missing" : problem.reason) + ".";
        return result;
    }
    return decodeRun(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

RunShelf::RunShelf(std::filesystem::path documents) : documents_(std::move(documents)) {
    if (!documents_.empty())
        folder_ = documents_ / "runs";
}

bool RunShelf::keepRecent(const Run& run) {
    if (folder_.empty())
        return false;
    const platform::FolderLock lock = platform::FolderLock::acquire(documents_, kLockWait);
    if (!writeRun(folder_, raceName(kRecentPrefix, run), run))
        return false;
    // The names sort by when the race was played: all but the newest ten go.
    std::vector<std::filesystem::path> files = filesOf(folder_, kRecentPrefix);
    std::error_code ec;
    for (std::size_t i = 0; i + kRecentRaces < files.size(); ++i)
        std::filesystem::remove(files[i], ec);
    return true;
}

bool RunShelf::keepOnBoard(const Run& run, const std::vector<std::string>& scores,
                           const std::vector<std::string>& names) {
    if (folder_.empty())
        return false;
    const platform::FolderLock lock = platform::FolderLock::acquire(documents_, kLockWait);
    if (!writeRun(folder_, raceName(kBoardPrefix, run), run))
        return false;
    std::vector<std::filesystem::path> gone;
    matchBoard(filesOf(folder_, kBoardPrefix), scores, names, &gone);
    std::error_code ec;
    for (const auto& file : gone) std::filesystem::remove(file, ec);
    return true;
}

std::optional<Run> RunShelf::boardRun(const std::vector<std::string>& scores,
                                      const std::vector<std::string>& names,
                                      std::size_t row) const {
    if (folder_.empty())
        return std::nullopt;
    const auto rows = matchBoard(filesOf(folder_, kBoardPrefix), scores, names, nullptr);
    const auto it = rows.find(row);
    if (it == rows.end())
        return std::nullopt;
    DecodedRun decoded = readRunFile(it->second);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.run);
}

std::vector<std::filesystem::path> RunShelf::recentFiles() const {
    if (folder_.empty())
        return {};
    std::vector<std::filesystem::path> files = filesOf(folder_, kRecentPrefix);
    std::reverse(files.begin(), files.end());
    return files;
}
