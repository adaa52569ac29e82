#include "world_settings.h"

#include <cstdio>
#include <optional>

#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/plist.h"

using platform::PlistValue;

namespace {

// Four short keys; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = 64u << 10;
// How long a change waits for another copy of the game to finish its own.
constexpr double kLockWaitSeconds = 3.0;
// An address longer than this is no server's.
constexpr std::size_t kMaxServerText = 2048;

std::int64_t positiveInteger(const PlistValue& root, std::string_view key) {
    const PlistValue* value = root.find(key);
    return value != nullptr && value->kind == PlistValue::Kind::Integer && value->integer > 0
               ? value->integer
               : 0;
}

WorldSettings fromPlist(const PlistValue& root) {
    WorldSettings settings;
    const PlistValue* on = root.find("worldBoard");
    settings.on = on != nullptr && on->isString() && on->string == "YES";
    const PlistValue* server = root.find("server");
    if (server != nullptr && server->isString() && server->string.size() <= kMaxServerText &&
        (server->string.starts_with("http://") || server->string.starts_with("https://"))) {
        settings.server = server->string;
    }
    settings.bestRun = positiveInteger(root, "bestRun");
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
    if (settings.dailyRun > 0) {
        root.set("dailyDate", PlistValue::makeString(settings.dailyDate));
        root.set("dailyRun", PlistValue::makeInteger(settings.dailyRun));
        root.set("dailyScore", PlistValue::makeInteger(settings.dailyScore));
    }
    return root;
}

WorldSettings read(const std::filesystem::path& file, std::string* unreadable) {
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

WorldSettings world_settings_file::load() const {
    if (folder_.empty())
        return {};
    return read(folder_ / kFileName, nullptr);
}

bool world_settings_file::update(const std::function<void(WorldSettings&)>& change) const {
    if (folder_.empty())
        return false;
    const platform::FolderLock lock = platform::FolderLock::acquire(folder_, kLockWaitSeconds);
    if (lock.state() == platform::FolderLock::State::Busy) {
        std::fprintf(stderr,
                     "vantrel: %s is busy (another copy of the game holds it); the world "
                     "board's setting is not saved\n",
                     folder_.c_str());
        return false;
    }
    const std::filesystem::path file = folder_ / kFileName;
    std::string unreadable;
    WorldSettings settings = read(file, &unreadable);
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
    change(settings);
    std::string error;
    if (!platform::writeFileAtomically(file, platform::toPlistXml(toPlist(settings)), &error)) {
        std::fprintf(stderr, "vantrel: the world board's settings could not be saved to %s: %s\n",
                     file.c_str(), error.c_str());
        return false;
    }
    return true;
}
