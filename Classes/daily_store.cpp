/*
 * Translates the daily record to and from a property list and leaves the file itself to dict_file.
 * The board is stored as three parallel lists (scores, names, runs) and days as date texts.
 * Reading is forgiving: a missing or mistyped value falls back to its default, and board, streak
 * and ghost setting are read independently, so damage to one leaves the others.
 */
#include "daily_store.h"

#include "dict_file.h"
#include "platform/plist.h"

using platform::PlistValue;

namespace {

// Far more than five rows ever take; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = 1u << 20;

std::vector<std::string> strings(const PlistValue* list) {
    std::vector<std::string> out;
    if (list == nullptr || !list->isArray())
        return out;
    // An item that is not a string becomes an empty text instead of being skipped, so the same
    // index still means the same row in all three lists.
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
    // Without a valid day the rows are dropped, as nothing would tell which day they belong to.
    if (const auto day = daily_race::parseDateText(stringAt(root, "day"))) {
        record.board.day = daily_race::daysFromCivil(*day);
        const auto scores = strings(root.find("scores"));
        const auto names = strings(root.find("names"));
        const auto runs = strings(root.find("runs"));
        // The scores decide how many rows there are: three scores with two names give a third row
        // with an empty name. Rows keep the file's order and are not sorted here.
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
        // The range is checked before the value is narrowed to int. The streak needs both its day
        // and its count; if either is bad it stays at never played.
        if (days != nullptr && days->kind == PlistValue::Kind::Integer && days->integer > 0 &&
            days->integer < 1000000) {
            record.streak = {daily_race::daysFromCivil(*day), static_cast<int>(days->integer)};
        }
    }
    // Only the exact text "NO" turns ghosts off, so a file without the key has them on.
    record.ghosts = stringAt(root, "ghosts") != "NO";
    return record;
}

PlistValue toPlist(const DailyRecord& record) {
    PlistValue root = PlistValue::makeDict();
    // An empty board is left out, its day included, and reads back as day 0 without entries.
    // recordOnBoard sets the day at the next race.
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

}  // namespace

DailyRecord daily_store::load() const {
    if (folder_.empty())
        return {};
    const PlistValue root = dict_file::read(folder_ / kFileName, kMaxFileBytes);
    return root.isDict() ? fromPlist(root) : DailyRecord{};
}

bool daily_store::update(const std::function<void(DailyRecord&)>& change) const {
    // The change is applied to what the file holds now, not to a record loaded earlier, so a
    // caller should alter only the fields it means to. A file that yields no dictionary starts
    // from a default record.
    return dict_file::update(folder_, kFileName, kMaxFileBytes, "the daily race",
                             [&change](const PlistValue& now) {
                                 DailyRecord record = now.isDict() ? fromPlist(now) : DailyRecord{};
                                 change(record);
                                 return toPlist(record);
                             });
}
