/*
 * Keeps runs as numbered files in a folder until they are sent, so they outlast the program. add
 * writes a run under the next number and drops the oldest when too many wait; waiting lists the
 * files oldest first, read gives one's bytes and remove deletes it. The folder itself is the only
 * state, listed afresh each time, and add and remove take its lock around their changes.
 */
#include "world_queue.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "platform/folder_lock.h"

namespace {

constexpr double kLockWaitSeconds = 1.0;
constexpr std::string_view kSuffix = ".vrun";
// Leading zeros make the order of names the order of numbers; without them "10" would sort before
// "9".
constexpr std::size_t kNumberDigits = 10;

/// "0000000042.vrun": the queue's order is the files' names.
bool isQueueFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.size() == kNumberDigits + kSuffix.size() && name.ends_with(kSuffix) &&
           std::all_of(name.begin(), name.begin() + kNumberDigits,
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::filesystem::path> queueFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // is_regular_file follows links, so links are ruled out by a test of their own.
        if (isQueueFile(it->path()) && it->is_regular_file(error) && !it->is_symlink(error))
            files.push_back(it->path());
    }
    // A folder is listed in no particular order; add and waiting rely on oldest first.
    std::sort(files.begin(), files.end());
    return files;
}

std::string queueName(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // 42 gets eight zeros. The min keeps the unsigned subtraction from wrapping for a longer
    // number.
    return std::string(kNumberDigits - std::min(kNumberDigits, digits.size()), '0') + digits +
           std::string(kSuffix);
}

}  // namespace

world_queue::world_queue(std::filesystem::path documents)
    : folder_(documents.empty() ? std::filesystem::path() : documents / "world-queue") {}

bool world_queue::add(const std::vector<std::uint8_t>& run) {
    if (folder_.empty())
        return false;
    if (run.size() > kMaxRunBytes) {
        std::fprintf(stderr, "vantrel: a run of %zu bytes is too big for the world board\n",
                     run.size());
        return false;
    }
    std::error_code error;
    std::filesystem::create_directory(folder_, error);
    // Decides in place of create_directory's error: a folder already there is fine, and one that
    // could not be made fails here.
    if (std::filesystem::is_symlink(folder_) || !std::filesystem::is_directory(folder_)) {
        std::fprintf(stderr, "vantrel: %s is not a folder; the score waits for nothing\n",
                     folder_.c_str());
        return false;
    }
    // Held until the method returns, so that two copies of the game cannot pick the same number
    // between the listing and the write.
    const platform::FolderLock lock = platform::FolderLock::acquire(folder_, kLockWaitSeconds);
    if (lock.state() == platform::FolderLock::State::Busy) {
        std::fprintf(stderr, "vantrel: %s is busy; the score is not sent to the world board\n",
                     folder_.c_str());
        return false;
    }
    std::vector<std::filesystem::path> files = queueFiles(folder_);
    std::uint64_t next = 1;
    // One past the highest number, not the count: with 3, 4 and 7 waiting the next is 8. An
    // emptied queue starts again at 1.
    if (!files.empty())
        next = std::stoull(files.back().filename().string().substr(0, kNumberDigits)) + 1;
    std::string writeError;
    const std::string bytes(run.begin(), run.end());
    if (!platform::writeFileAtomically(folder_ / queueName(next), bytes, &writeError)) {
        std::fprintf(stderr, "vantrel: the score could not wait for the world board: %s\n",
                     writeError.c_str());
        return false;
    }
    files.push_back(folder_ / queueName(next));
    while (files.size() > kMaxWaiting) {
        std::fprintf(stderr,
                     "vantrel: %zu scores wait for the world board already; the oldest is no "
                     "longer sent (it stays on this machine's board)\n",
                     kMaxWaiting);
        std::filesystem::remove(files.front(), error);
        // Taken off the list even if the file could not be deleted, so the loop ends.
        files.erase(files.begin());
    }
    return true;
}

std::vector<std::filesystem::path> world_queue::waiting() const {
    if (folder_.empty())
        return {};
    // Takes no lock, so a listed file may be gone by the time it is read.
    return queueFiles(folder_);
}

std::optional<std::string> world_queue::read(const std::filesystem::path& file) const {
    return platform::readFile(file, kMaxRunBytes);
}

void world_queue::remove(const std::filesystem::path& file) const {
    // Deletes nothing but queue files directly in this folder. The paths are compared as written,
    // so pass one that waiting gave.
    if (folder_.empty() || file.parent_path() != folder_ || !isQueueFile(file))
        return;
    const platform::FolderLock lock = platform::FolderLock::acquire(folder_, kLockWaitSeconds);
    std::error_code error;
    std::filesystem::remove(file, error);
}
