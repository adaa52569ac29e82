/*
 * Turns the world board's settings into a property-list dictionary and back, and loads or updates
 * the file that holds them through dict_file. Reading trusts no entry: a value of the wrong type,
 * range or length falls back to its default, while the entries beside it still load. Writing
 * leaves out what is empty or zero, so a missing key and a default mean the same thing in the
 * file.
 */
#include "world_settings.h"

#include "dict_file.h"
#include "platform/plist.h"

using platform::PlistValue;

namespace {

// Four short keys; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = 64u << 10;
// An address longer than this is no server's.
constexpr std::size_t kMaxServerText = 2048;

// Gives 0 for a missing key, another type, zero or a negative number (a stored -5 reads as 0), so
// callers need only test for > 0.
std::int64_t positiveInteger(const PlistValue& root, std::string_view key) {
    const PlistValue* value = root.find(key);
    return value != nullptr && value->kind == PlistValue::Kind::Integer && value->integer > 0
               ? value->integer
               : 0;
}

WorldSettings fromPlist(const PlistValue& root) {
    WorldSettings settings;
    const PlistValue* on = root.find("worldBoard");
    // Only the exact text "YES" turns the board on; "yes" leaves it off.
    settings.on = on != nullptr && on->isString() && on->string == "YES";
    const PlistValue* server = root.find("server");
    if (server != nullptr && server->isString() && server->string.size() <= kMaxServerText &&
        (server->string.starts_with("http://") || server->string.starts_with("https://"))) {
        settings.server = server->string;
    }
    settings.bestRun = positiveInteger(root, "bestRun");
    // A score counts only together with its run: bestScore 900 without a bestRun loads as 0.
    settings.bestScore = settings.bestRun > 0 ? positiveInteger(root, "bestScore") : 0;
    const PlistValue* day = root.find("dailyDate");
    if (day != nullptr && day->isString() && day->string.size() == 10) {
        settings.dailyDate = day->string;
        settings.dailyRun = positiveInteger(root, "dailyRun");
        settings.dailyScore = positiveInteger(root, "dailyScore");
    }
    return settings;
}

PlistValue toPlist(const WorldSettings& settings) {
    PlistValue root = PlistValue::makeDict();
    root.set("worldBoard", PlistValue::makeString(settings.on ? "YES" : "NO"));
    if (!settings.server.empty())
        root.set("server", PlistValue::makeString(settings.server));
    if (settings.bestRun > 0) {
        root.set("bestRun", PlistValue::makeInteger(settings.bestRun));
        root.set("bestScore", PlistValue::makeInteger(settings.bestScore));
    }
    // The date goes out only with a run, so one set while dailyRun is 0 is not kept.
    if (settings.dailyRun > 0) {
        root.set("dailyDate", PlistValue::makeString(settings.dailyDate));
        root.set("dailyRun", PlistValue::makeInteger(settings.dailyRun));
        root.set("dailyScore", PlistValue::makeInteger(settings.dailyScore));
    }
    return root;
}

}  // namespace

WorldSettings world_settings_file::load() const {
    if (folder_.empty())
        return {};
    const PlistValue root = dict_file::read(folder_ / kFileName, kMaxFileBytes);
    return root.isDict() ? fromPlist(root) : WorldSettings{};
}

bool world_settings_file::update(const std::function<void(WorldSettings&)>& change) const {
    return dict_file::update(folder_, kFileName, kMaxFileBytes, "the world board's setting",
                             [&change](const PlistValue& now) {
                                 WorldSettings settings =
                                     now.isDict() ? fromPlist(now) : WorldSettings{};
                                 change(settings);
                                 return toPlist(settings);
                             });
}
