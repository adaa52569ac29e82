#include "daily_store.h"

#include <cstdio>
#include <optional>

#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/plist.h"

using platform::PlistValue;

namespace {

// Far more than five rows ever take; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = 1u << 20;
// How long a change waits for another copy of the game to finish its own.
constexpr double kLockWaitSeconds = 3.0;

std::vector<std::string> strings(const PlistValue* list) {
    std::vector<std::string> out;
    if (list == nullptr || !list->isArray())
        return out;
    for (const PlistValue& item : list->array) out.push_back(item.isString() ? item.string : "");
    return out;
}

std::string stringAt(const PlistValue& root, std::string_view key) {
    const PlistValue* value = root.find(key);
    return value != nullptr && value->isString() ? value->string : std::string();
}

PlistValue stringList(const std::vector<std::string>& items) {
    std::vector<PlistValue> values;
    values.reserve(items.size());
    for (const std::string& item : items) values.push_back(PlistValue::makeString(item));
    return PlistValue::makeArray(std::move(values));
}

DailyRecord fromPlist(const PlistValue& root) {
    DailyRecord record;
    if (const auto day = daily_race::parseDateText(stringAt(root, "day"))) {
        record.board.day = daily_race::daysFromCivil(*day);
        const auto scores = strings(root.find("scores"));
        const auto names = strings(root.find("names"));
        const auto runs = strings(root.find("runs"));
        for (std::size_t i = 0; i < scores.size() && i < daily_race::kBoardEntries; ++i) {
            daily_race::BoardEntry entry;
            entry.score = std::atoi(scores[i].c_str());
            entry.name = i < names.size() ? names[i] : "";
            entry.run = i < runs.size() ? runs[i] : "";
            // A run is a plain file name in the runs folder, never a path out of it.
            if (entry.run.find('/') != std::string::npos || entry.run.starts_with("."))
                entry.run.clear();
            record.board.entries.push_back(std::move(entry));
        }
    }
    if (const auto day = daily_race::parseDateText(stringAt(root, "streakDay"))) {
        const PlistValue* days = root.find("streakDays");
        if (days != nullptr && days->kind == PlistValue::Kind::Integer && days->integer > 0 &&
            days->integer < 1000000) {
            record.streak = {daily_race::daysFromCivil(*day), static_cast<int>(days->integer)};
        }
    }
    record.ghosts = stringAt(root, "ghosts") != "NO";
    return record;
}

PlistValue toPlist(const DailyRecord& record) {
    PlistValue root = PlistValue::makeDict();
    if (!record.board.entries.empty()) {
        std::vector<std::string> scores, names, runs;
        for (const auto& entry : record.board.entries) {
            scores.push_back(std::to_string(entry.score));
            names.push_back(entry.name);
            runs.push_back(entry.run);
        }
        root.set("day", PlistValue::makeString(
                            daily_race::dateText(daily_race::civilFromDays(record.board.day))));
        root.set("scores", stringList(scores));
        root.set("names", stringList(names));
        root.set("runs", stringList(runs));
    }
    if (record.streak.days > 0) {
        root.set("streakDay", PlistValue::makeString(daily_race::dateText(
                                  daily_race::civilFromDays(record.streak.lastDay))));
        root.set("streakDays", PlistValue::makeInteger(record.streak.days));
    }
    root.set("ghosts", PlistValue::makeString(record.ghosts ? "YES" : "NO"));
    return root;
}

/// The file's record; `unreadable` says why a file that is there could not be used.
DailyRecord read(const std::filesystem::path& file, std::string* unreadable) {
    platform::FileProblem problem;
    const std::optional<std::string> bytes = platform::readFile(file, kMaxFileBytes, &problem);
    if (!bytes) {
        if (unreadable && problem.check != platform::FileCheck::Missing)
            *unreadable = problem.reason;
        return {};
    }
    const std::optional<PlistValue> root = platform::parsePlist(*bytes);
    if (!root || !root->isDict()) {
        if (unreadable)
            *unreadable = "it is not a property list with a dictionary at its root";
        return {};
    }
    return fromPlist(*root);
}

}  // namespace

DailyRecord daily_store::load() const {
    if (folder_.empty())
        return {};
    return read(folder_ / kFileName, nullptr);
}

bool daily_store::update(const std::function<void(DailyRecord&)>& change) const {
    if (folder_.empty())
        return false;
    const platform::FolderLock lock = platform::FolderLock::acquire(folder_, kLockWaitSeconds);
    if (lock.state() == platform::FolderLock::State::Busy) {
        // Writing without the lock could replace what the holder is about to write.
        std::fprintf(stderr,
                     "vantrel: %s is busy (another copy of the game holds it); the daily "
                     "race's change is not saved\n",
                     folder_.c_str());
        return false;
    }
    const std::filesystem::path file = folder_ / kFileName;
    std::string unreadable;
    DailyRecord record = read(file, &unreadable);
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
    change(record);
    std::string error;
    if (!platform::writeFileAtomically(file, platform::toPlistXml(toPlist(record)), &error)) {
        std::fprintf(stderr, "vantrel: the daily race could not be saved to %s: %s\n", file.c_str(),
                     error.c_str());
        return false;
    }
    return true;
}
