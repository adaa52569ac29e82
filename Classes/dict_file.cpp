/*
 * Reads a dictionary file and runs a read, change and write cycle on it. update() takes the
 * folder's lock before it calls read(), so the caller's change works on what the last holder left.
 * read() describes trouble in a string, and update() takes a non-empty string as the sign that the
 * old file must be kept aside before anything replaces it.
 */
#include "dict_file.h"

#include <cstdio>
#include <optional>

#include "platform/files.h"
#include "platform/folder_lock.h"

namespace dict_file {

namespace {

// How long a change waits for another copy of the game to finish its own.
constexpr double kLockWaitSeconds = 3.0;

}  // namespace

platform::PlistValue read(const std::filesystem::path& file, std::size_t maxBytes,
                          std::string* unreadable) {
    platform::FileProblem problem;
    const std::optional<std::string> bytes = platform::readFile(file, maxBytes, &problem);
    if (!bytes) {
        // A missing file is no trouble: the string stays as it was, so a first save goes straight
        // to the write with nothing to keep aside.
        if (unreadable && problem.check != platform::FileCheck::Missing)
            *unreadable = problem.reason;
        return {};
    }
    std::optional<platform::PlistValue> root = platform::parsePlist(*bytes);
    // A file that parses but has, say, an array at its root counts as unreadable too.
    if (!root || !root->isDict()) {
        if (unreadable)
            *unreadable = "it is not a property list with a dictionary at its root";
        return {};
    }
    return std::move(*root);
}

bool update(const std::filesystem::path& folder, const std::string& name, std::size_t maxBytes,
            const std::string& what,
            const std::function<platform::PlistValue(const platform::PlistValue&)>& change) {
    if (folder.empty())
        return false;
    // Held in a local until the function returns, so the read, the change and the write all happen
    // under it.
    const platform::FolderLock lock = platform::FolderLock::acquire(folder, kLockWaitSeconds);
    if (lock.state() == platform::FolderLock::State::Busy) {
        // Writing without the lock could replace what the holder is about to write.
        std::fprintf(stderr,
                     "vantrel: %s is busy (another copy of the game holds it); %s's change is "
                     "not saved\n",
                     folder.c_str(), what.c_str());
        return false;
    }
    const std::filesystem::path file = folder / name;
    std::string unreadable;
    const platform::PlistValue now = read(file, maxBytes, &unreadable);
    if (!unreadable.empty()) {
        std::filesystem::path aside = file;
        aside += ".unreadable";
        const platform::KeptAside kept = platform::keepAside(file, aside);
        if (kept.kept == platform::Kept::Failed) {
            std::fprintf(stderr, "vantrel: %s cannot be read (%s) nor kept aside (%s); not saved\n",
                         file.c_str(), unreadable.c_str(), kept.error.c_str());
            return false;
        }
        std::fprintf(stderr, "vantrel: %s cannot be read (%s); kept as %s\n", file.c_str(),
                     unreadable.c_str(), kept.name.c_str());
    }
    std::string error;
    // After a missing or unreadable file, now is the null value, so change must be able to build
    // its dictionary from nothing.
    if (!platform::writeFileAtomically(file, platform::toPlistXml(change(now)), &error)) {
        std::fprintf(stderr, "vantrel: %s could not be saved to %s: %s\n", what.c_str(),
                     file.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace dict_file
