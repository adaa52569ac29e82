#include "settings_store.h"

#include <cmath>
#include <cstdio>
#include <system_error>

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

// The score board of a saved dictionary. Row i is score i and name i: a row whose score or
// name is of another kind than a string is dropped whole, so every name keeps its own score,
// and lists of different lengths (a hand-edited file) keep only the rows that have both.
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
        if (scores->array[i].isString() && names->array[i].isString()) {
            board.scores.push_back(scores->array[i].string);
            board.names.push_back(names->array[i].string);
        }
    }
    return board;
}

// What a saved file holds for the store: nothing yet, a dictionary, or something unreadable.
struct StoreFile {
    enum class State { Missing, Readable, Unreadable } state = State::Missing;
    bool regular = false;  // a regular file (only those are kept aside)
    std::string reason;    // why it is unreadable
    std::optional<platform::PlistValue> dict;
};

/// onDisk with every row of now that before did not hold recorded into it, ranked and cut as
/// the race end records a score. Each row of before accounts for one equal row of now.
Board mergedBoard(Board onDisk, Board before, const Board& now) {
    const std::size_t rows = std::min(now.scores.size(), now.names.size());
    for (std::size_t i = 0; i < rows; ++i) {
        bool known = false;
        for (std::size_t j = 0; j < before.scores.size() && j < before.names.size(); ++j) {
            if (before.scores[j] == now.scores[i] && before.names[j] == now.names[i]) {
                before.scores.erase(before.scores.begin() + static_cast<std::ptrdiff_t>(j));
                before.names.erase(before.names.begin() + static_cast<std::ptrdiff_t>(j));
                known = true;
                break;
            }
        }
        if (!known)
            race_rules::recordScore(onDisk.scores, onDisk.names, now.scores[i], now.names[i]);
    }
    return onDisk;
}

StoreFile readStoreFile(const std::filesystem::path& path) {
    StoreFile file;
    platform::FileProblem problem;
    std::optional<std::string> bytes = platform::readFile(path, kMaxDataFileBytes, &problem);
    if (!bytes) {
        if (problem.check != platform::FileCheck::Missing) {
            file.state = StoreFile::State::Unreadable;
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
    if (!path.empty())
        file = readStoreFile(path);

    dict_.reset();
    if (file.state == StoreFile::State::Readable) {
        dict_ = std::move(file.dict);
    } else if (file.state == StoreFile::State::Missing) {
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

void SettingsStore::write() {
    const std::string path = dataFilePath();
    // The file itself, through a symbolic link, so the link stays one and the lock is the
    // one every copy reaching that file takes.
    std::filesystem::path target;
    platform::FolderLock lock;
    StoreFile onDisk;
    if (!path.empty()) {
        target = platform::writeTarget(path);
        lock = platform::FolderLock::acquire(target.parent_path());
        onDisk = readStoreFile(target);
        if (onDisk.state == StoreFile::State::Unreadable && onDisk.regular &&
            !keepUnreadable(target, onDisk.reason)) {
            return;
        }
    }
    const platform::PlistValue* disk = onDisk.dict ? &*onDisk.dict : nullptr;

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
    const std::string carcolor = setting(carcolor_, &Baseline::carcolor, kCarColorKey);
    const std::string vswitch = setting(vswitch_, &Baseline::vswitch, kVibrationKey);
    const std::string sswitch = setting(sswitch_, &Baseline::sswitch, kSoundKey);
    float slide = finiteOrZero(slidevalue_);
    if (baseline_ && slidevalue_ == baseline_->slidevalue && disk != nullptr) {
        if (std::optional<std::string> theirs = stringAt(*disk, kVolumeKey))
            slide = finiteOrZero(store_text::floatValue(*theirs));
    }
    const std::string slideText = store_text::fixedSix(static_cast<double>(slide));

    // The board: the file's, with every row this copy recorded since it loaded or last saved
    // recorded into it again.
    Board board =
        mergedBoard(disk != nullptr ? boardOf(*disk) : Board{},
                    baseline_ ? Board{baseline_->arrScore, baseline_->arrPlayerName} : Board{},
                    Board{arrScore_, arrPlayerName_});

    dict_ = platform::PlistValue::makeDict();
    dict_->set(std::string(kCarColorKey), platform::PlistValue::makeString(carcolor));
    dict_->set(std::string(kVibrationKey), platform::PlistValue::makeString(vswitch));
    dict_->set(std::string(kSoundKey), platform::PlistValue::makeString(sswitch));
    dict_->set(std::string(kVolumeKey), platform::PlistValue::makeString(slideText));
    dict_->set(std::string(kScoresKey), stringArray(board.scores));
    dict_->set(std::string(kNamesKey), stringArray(board.names));

    if (path.empty())
        return;  // nowhere to save (the launch said so)
    std::string error;
    if (!platform::writeFileAtomically(target, platform::toPlistXml(*dict_), &error)) {
        // What this copy changed stays pending in memory for the next save.
        std::fprintf(stderr,
                     "vantrel: could not save the settings and scores to %s (%s); the file "
                     "keeps what it held before\n",
                     target.c_str(), error.c_str());
        return;
    }
    locslide_ = slideText;
    arrScore_ = std::move(board.scores);
    arrPlayerName_ = std::move(board.names);
    rememberBaseline();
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

bool SettingsStore::keepUnreadable(const std::filesystem::path& file, const std::string& reason) {
    const std::filesystem::path aside = file.string() + ".unreadable";
    std::string error;
    const platform::Kept kept = platform::keepAside(file, aside, &error);
    if (kept == platform::Kept::Failed) {
        std::fprintf(stderr,
                     "vantrel: could not read the saved settings and scores %s (%s) nor keep a "
                     "copy of it as %s (%s); it is left as it is and nothing is saved\n",
                     file.c_str(), reason.c_str(), aside.c_str(), error.c_str());
        return false;
    }
    if (!unreadableReported_) {
        unreadableReported_ = true;
        if (kept == platform::Kept::Copy) {
            std::fprintf(stderr,
                         "vantrel: could not read the saved settings and scores %s (%s); the "
                         "game started from the defaults and kept the old file as %s\n",
                         file.c_str(), reason.c_str(), aside.c_str());
        } else {
            std::fprintf(stderr,
                         "vantrel: could not read the saved settings and scores %s (%s); the "
                         "game started from the defaults and saves over it (an older unreadable "
                         "file is kept as %s)\n",
                         file.c_str(), reason.c_str(), aside.c_str());
        }
    }
    return true;
}

void SettingsStore::removeInterruptedSaves() const {
    const std::string path = dataFilePath();
    if (path.empty())
        return;
    const std::filesystem::path target = platform::writeTarget(path);
    const std::filesystem::path folder = target.parent_path();
    // Under the lock: another copy's save in progress has a temporary file too.
    const platform::FolderLock lock = platform::FolderLock::acquire(folder);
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
