#include "settings_store.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/folder_lock.h"
#include "race_rules.h"
#include "store_text.h"
#include "views/ui_application.h"

namespace {

// The file holds six short entries; anything this big is not ours and reads as unreadable.
constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// The string under key, or absent when the key is missing or holds another kind.
std::optional<std::string> stringAt(const platform::PlistValue& dict, std::string_view key) {
    const platform::PlistValue* value = dict.find(key);
    if (value == nullptr || !value->isString())
        return std::nullopt;
    return value->string;
}

// XML text can never hold a NUL byte, so a text file with one is no property list (and the
// property-list library trips over NULs inside strings).
bool isCorruptText(std::string_view bytes) {
    const bool binary = bytes.substr(0, 6) == "bplist";
    return !binary && bytes.find('\0') != std::string_view::npos;
}

// The score board of a saved dictionary: its five best rows, ranked as the race end ranks a
// score. Row i is score i and name i: a row whose score or name is of another kind than a
// string, or whose score is no whole number as the game writes it, is dropped whole, so every
// name keeps its own score, and lists of different lengths (a hand-edited file) keep only the
// rows that have both.
struct Board {
    std::vector<std::string> scores;
    std::vector<std::string> names;
};

Board boardOf(const platform::PlistValue& dict) {
    Board board;
    const platform::PlistValue* scores = dict.find(SettingsStore::kScoresKey);
    const platform::PlistValue* names = dict.find(SettingsStore::kNamesKey);
    if (scores == nullptr || names == nullptr || !scores->isArray() || !names->isArray())
        return board;
    const std::size_t rows = std::min(scores->array.size(), names->array.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const platform::PlistValue& score = scores->array[i];
        const platform::PlistValue& name = names->array[i];
        if (score.isString() && name.isString() && store_text::isWrittenScore(score.string))
            race_rules::recordScore(board.scores, board.names, score.string, name.string);
    }
    return board;
}

// What a saved file holds for the store: nothing yet, a dictionary, or something unreadable.
struct StoreFile {
    enum class State { Missing, Readable, Unreadable } state = State::Missing;
    bool regular = false;  // a regular file (only those are kept aside)
    std::string reason;    // why it is unreadable
    std::optional<platform::PlistValue> dict;
    platform::FileIdentity identity;  // the version read (a save replaces only that one)
};

/// onDisk with every row of now that before did not hold recorded into it, ranked and cut as
/// the race end records a score. Each row of before accounts for one equal row of now.
Board mergedBoard(Board onDisk, const Board& before, const Board& now) {
    std::map<std::pair<std::string, std::string>, int> known;
    for (std::size_t j = 0; j < before.scores.size() && j < before.names.size(); ++j)
        ++known[{before.scores[j], before.names[j]}];
    const std::size_t rows = std::min(now.scores.size(), now.names.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const auto row = known.find({now.scores[i], now.names[i]});
        if (row != known.end() && row->second > 0) {
            --row->second;
        } else {
            race_rules::recordScore(onDisk.scores, onDisk.names, now.scores[i], now.names[i]);
        }
    }
    return onDisk;
}

StoreFile readStoreFile(const std::filesystem::path& path) {
    StoreFile file;
    platform::FileProblem problem;
    std::optional<std::string> bytes =
        platform::readFile(path, kMaxDataFileBytes, &problem, &file.identity);
    if (!bytes) {
        if (problem.check != platform::FileCheck::Missing) {
            file.state = StoreFile::State::Unreadable;
            if (!file.identity.exists)
                file.identity = platform::identityOf(path);
            file.regular = problem.check != platform::FileCheck::NotRegular;
            file.reason = problem.reason;
        }
        return file;
    }
    file.state = StoreFile::State::Unreadable;
    file.regular = true;
    std::optional<platform::PlistValue> root;
    if (!isCorruptText(*bytes))
        root = platform::parsePlist(*bytes);
    if (!root) {
        file.reason = "it is not a property list";
    } else if (!root->isDict()) {
        file.reason = "its root is not a dictionary";
    } else {
        file.state = StoreFile::State::Readable;
        file.dict = std::move(*root);
    }
    return file;
}

// A volume that is not a finite number counts as no number at all.
float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

platform::PlistValue stringArray(const std::vector<std::string>& strings) {
    std::vector<platform::PlistValue> items;
    items.reserve(strings.size());
    for (const std::string& s : strings) items.push_back(platform::PlistValue::makeString(s));
    return platform::PlistValue::makeArray(std::move(items));
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path documentsFolder)
    : documentsFolder_(std::move(documentsFolder)) {}

std::optional<bool> SettingsStore::switchState(std::string_view stored) {
    if (stored == kOn)
        return true;
    if (stored == kOff)
        return false;
    return std::nullopt;
}

void SettingsStore::describe(views::FieldVisitor& visitor) const {
    auto optionalField = [&visitor](std::string_view name, const std::optional<std::string>& v) {
        if (v) {
            visitor.field(name, std::string_view(*v));
        } else {
            visitor.nullField(name);
        }
    };
    optionalField("carcolor", carcolor_);
    optionalField("vswitch", vswitch_);
    optionalField("sswitch", sswitch_);
    visitor.field("slidevalue", slidevalue_);
    visitor.field("arrScore", arrScore_);
    visitor.field("arrPlayerName", arrPlayerName_);
}

void SettingsStore::clearBoard() {
    arrScore_.clear();
    arrPlayerName_.clear();
}

std::string SettingsStore::dataFilePath() const {
    std::filesystem::path folder;
    if (documentsFolder_) {
        folder = *documentsFolder_;
    } else if (views::UIApplication::exists()) {
        folder = views::UIApplication::sharedApplication().documentsFolder();
    }
    if (folder.empty())
        return {};
    return (folder / kFileName).string();
}

void SettingsStore::read() {
    const std::string path = dataFilePath();
    StoreFile file;
    bool refused = false;
    if (!path.empty()) {
        const platform::OwnFile own = platform::ownFileTarget(path);
        refused = !own.refusal.empty();
        if (refused) {
            reportRefusal(path, own.refusal);
        } else {
            file = readStoreFile(own.target);
        }
    }

    dict_.reset();
    if (file.state == StoreFile::State::Readable) {
        dict_ = std::move(file.dict);
    } else if (file.state == StoreFile::State::Missing && !refused) {
        dict_ = platform::PlistValue::makeDict();
    }
    if (!dict_) {
        // Not a readable property list with a dictionary at its root: nothing is read. The
        // first save keeps the file aside before replacing it.
        rememberBaseline();
        return;
    }

    // A value of another kind than the file format gives counts as absent.
    carcolor_ = stringAt(*dict_, kCarColorKey);
    vswitch_ = stringAt(*dict_, kVibrationKey);
    sswitch_ = stringAt(*dict_, kSoundKey);
    locslide_ = stringAt(*dict_, kVolumeKey);
    Board board = boardOf(*dict_);
    arrScore_ = std::move(board.scores);
    arrPlayerName_ = std::move(board.names);
    rememberBaseline();
}

void SettingsStore::applyDefaults() {
    if (!carcolor_)
        carcolor_ = "red";
    if (!vswitch_)
        vswitch_ = switchText(true);
    if (!sswitch_)
        sswitch_ = switchText(true);
    if (!locslide_)
        locslide_ = "0.5";
    slidevalue_ = finiteOrZero(store_text::floatValue(*locslide_));
    rememberBaseline();
}

void SettingsStore::rememberBaseline() {
    baseline_ = Baseline{carcolor_, vswitch_, sswitch_, slidevalue_, arrScore_, arrPlayerName_};
}

SettingsStore::Saved SettingsStore::write(double lockWaitSeconds) {
    const std::string path = dataFilePath();
    if (path.empty()) {
        dict_ = merge(nullptr).dict;
        return Saved::Done;  // nowhere to save (the launch said so)
    }
    // The file itself, through a symbolic link, so the link stays one and the lock is the
    // one every copy reaching that file takes.
    const platform::OwnFile own = platform::ownFileTarget(path);
    if (!own.refusal.empty()) {
        reportRefusal(path, own.refusal);
        return Saved::Refused;
    }
    const std::filesystem::path& target = own.target;
    const std::filesystem::path folder = target.parent_path();
    const platform::FolderLock lock = platform::FolderLock::acquire(folder, lockWaitSeconds);
    if (lock.state() == platform::FolderLock::State::Busy) {
        // Saving without the lock could replace what the holder is about to write.
        savePending_ = true;
        return Saved::Pending;
    }
    if (lock.byFile() && !lockReported_) {
        lockReported_ = true;
        if (lock.held()) {
            std::fprintf(stderr,
                         "vantrel: the folder %s cannot be locked (%s); copies of the game "
                         "running at once take turns through the file %s in it instead\n",
                         folder.c_str(), lock.reason().c_str(),
                         platform::FolderLock::kLockFileName);
        } else if (lock.state() == platform::FolderLock::State::Unsupported) {
            std::fprintf(stderr,
                         "vantrel: the folder %s cannot be locked (%s); copies of the game "
                         "running at once check the saved file before each save instead\n",
                         folder.c_str(), lock.reason().c_str());
        }
    }

    // Another writer may replace the file between this save's reading and its replacing it
    // (without the lock): the merge is then done again with the newer file.
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        StoreFile onDisk = readStoreFile(target);
        if (onDisk.state == StoreFile::State::Unreadable && onDisk.regular) {
            if (!keepUnreadable(target, onDisk.reason))
                return Saved::Failed;
            if (!platform::identityOf(target).exists)
                onDisk.identity = {};  // moved aside: the file is to be made anew
        }
        const platform::PlistValue* disk = onDisk.dict ? &*onDisk.dict : nullptr;
        Merged merged = merge(disk);
        std::string error;
        const platform::Replaced replaced = platform::replaceFile(
            target, platform::toPlistXml(merged.dict), onDisk.identity, &error);
        if (replaced == platform::Replaced::Changed)
            continue;
        if (replaced == platform::Replaced::Failed) {
            // What this copy changed stays pending in memory for the next save.
            std::fprintf(stderr,
                         "vantrel: could not save the settings and scores to %s (%s); the file "
                         "keeps what it held before\n",
                         target.c_str(), error.c_str());
            savePending_ = false;
            return Saved::Failed;
        }
        dict_ = std::move(merged.dict);
        locslide_ = std::move(merged.slideText);
        arrScore_ = std::move(merged.scores);
        arrPlayerName_ = std::move(merged.names);
        rememberBaseline();
        savePending_ = false;
        return Saved::Done;
    }
    // Replaced at every try while this copy merged: another copy is saving right now.
    savePending_ = true;
    return Saved::Pending;
}

SettingsStore::Merged SettingsStore::merge(const platform::PlistValue* disk) const {
    // A setting this copy left as it found it takes what the file holds now, which another
    // copy may have changed meanwhile.
    auto setting = [&](const std::optional<std::string>& mine,
                       const std::optional<std::string> Baseline::*loaded,
                       std::string_view key) -> std::string {
        const bool changed = !baseline_ || mine != (*baseline_).*loaded;
        if (!changed && disk != nullptr) {
            if (std::optional<std::string> theirs = stringAt(*disk, key))
                return *theirs;
        }
        return mine.value_or("");
    };
    Merged merged;
    const std::string carcolor = setting(carcolor_, &Baseline::carcolor, kCarColorKey);
    const std::string vswitch = setting(vswitch_, &Baseline::vswitch, kVibrationKey);
    const std::string sswitch = setting(sswitch_, &Baseline::sswitch, kSoundKey);
    float slide = finiteOrZero(slidevalue_);
    if (baseline_ && slidevalue_ == baseline_->slidevalue && disk != nullptr) {
        if (std::optional<std::string> theirs = stringAt(*disk, kVolumeKey))
            slide = finiteOrZero(store_text::floatValue(*theirs));
    }
    merged.slideText = store_text::fixedSix(static_cast<double>(slide));

    // The board: the file's, with every row this copy recorded since it loaded or last saved
    // recorded into it again.
    Board board =
        mergedBoard(disk != nullptr ? boardOf(*disk) : Board{},
                    baseline_ ? Board{baseline_->arrScore, baseline_->arrPlayerName} : Board{},
                    Board{arrScore_, arrPlayerName_});
    merged.scores = std::move(board.scores);
    merged.names = std::move(board.names);

    merged.dict = platform::PlistValue::makeDict();
    merged.dict.set(std::string(kCarColorKey), platform::PlistValue::makeString(carcolor));
    merged.dict.set(std::string(kVibrationKey), platform::PlistValue::makeString(vswitch));
    merged.dict.set(std::string(kSoundKey), platform::PlistValue::makeString(sswitch));
    merged.dict.set(std::string(kVolumeKey), platform::PlistValue::makeString(merged.slideText));
    merged.dict.set(std::string(kScoresKey), stringArray(merged.scores));
    merged.dict.set(std::string(kNamesKey), stringArray(merged.names));
    return merged;
}

bool SettingsStore::hasUnsavedChanges() const {
    return !baseline_ || carcolor_ != baseline_->carcolor || vswitch_ != baseline_->vswitch ||
           sswitch_ != baseline_->sswitch || slidevalue_ != baseline_->slidevalue ||
           arrScore_ != baseline_->arrScore || arrPlayerName_ != baseline_->arrPlayerName;
}

void SettingsStore::saveChanges() {
    if (hasUnsavedChanges())
        write();
}

void SettingsStore::retrySave() {
    if (savePending_)
        write(0);
}

void SettingsStore::saveBeforeExit() {
    // With nothing changed, the save only brings the file into the game's form: not worth a
    // wait for another copy's lock.
    const bool changed = hasUnsavedChanges();
    if (write(changed ? kExitLockWait : 0) != Saved::Pending || !changed)
        return;
    std::fprintf(stderr,
                 "vantrel: could not save the settings and scores: another copy of the game has "
                 "held the lock of %s for %.0f s (it may be stopped); what this copy changed "
                 "since its last save is lost\n",
                 std::filesystem::path(dataFilePath()).parent_path().c_str(), kExitLockWait);
}

bool SettingsStore::keepUnreadable(const std::filesystem::path& file, const std::string& reason) {
    const platform::KeptAside kept = platform::keepAside(file, file.string() + ".unreadable");
    if (kept.kept == platform::Kept::Failed) {
        std::fprintf(stderr,
                     "vantrel: could not read the saved settings and scores %s (%s) nor keep a "
                     "copy of it beside it (%s); it is left as it is and nothing is saved\n",
                     file.c_str(), reason.c_str(), kept.error.c_str());
        return false;
    }
    if (!unreadableReported_) {
        unreadableReported_ = true;
        std::fprintf(stderr,
                     "vantrel: could not read the saved settings and scores %s (%s); the game "
                     "started from the defaults and kept the old file as %s\n",
                     file.c_str(), reason.c_str(), kept.name.c_str());
    }
    return true;
}

void SettingsStore::reportRefusal(const std::string& path, const std::string& refusal) {
    if (refusalReported_)
        return;
    refusalReported_ = true;
    std::fprintf(stderr,
                 "vantrel: will not read or save the settings and scores at %s: %s; the game "
                 "runs on the defaults and saves nothing there\n",
                 path.c_str(), refusal.c_str());
}

void SettingsStore::removeInterruptedSaves() const {
    const std::string path = dataFilePath();
    if (path.empty())
        return;
    const platform::OwnFile own = platform::ownFileTarget(path);
    if (!own.refusal.empty())
        return;
    const std::filesystem::path& target = own.target;
    const std::filesystem::path folder = target.parent_path();
    // Under the lock: another copy's save in progress has a temporary file too. A copy that
    // holds it is saving (or stopped while saving): its files stay until a later launch.
    const platform::FolderLock lock = platform::FolderLock::acquire(folder, 0);
    if (!lock.held())
        return;
    const std::string name = target.filename().string();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (platform::isTemporaryFileOf(entry.path().filename().string(), name)) {
            std::error_code removeError;
            std::filesystem::remove(entry.path(), removeError);
        }
    }
}
