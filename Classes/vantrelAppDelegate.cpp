#include "vantrelAppDelegate.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/director.h"
#include "menu_screen.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "race_rules.h"

namespace {

constexpr const char* kDataFileName = "SelectedColor.txt";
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
    const platform::PlistValue* scores = dict.find("score");
    const platform::PlistValue* names = dict.find("playerName");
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

// "%f" of a double, independent of the process's locale.
std::string fixedSix(double value) {
    char buffer[400];  // the longest finite double in fixed notation fits with room to spare
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0.000000";
    return std::string(buffer, end);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

vantrelAppDelegate::vantrelAppDelegate() = default;

vantrelAppDelegate::vantrelAppDelegate(std::filesystem::path documentsFolder)
    : documentsFolder_(std::move(documentsFolder)) {}

vantrelAppDelegate::~vantrelAppDelegate() {
    // The director goes first: its view hangs in the window.
    if (engine::Director::hasSharedDirector())
        engine::Director::purgeSharedDirector();
    window_.reset();
}

vantrelAppDelegate* vantrelAppDelegate::shared() {
    if (!views::UIApplication::exists())
        return nullptr;
    return dynamic_cast<vantrelAppDelegate*>(views::UIApplication::sharedApplication().delegate());
}

// --- life cycle ----------------------------------------------------------------------------

void vantrelAppDelegate::applicationDidFinishLaunching(views::UIApplication& application) {
    window_ = std::make_shared<views::UIWindow>(views::UIApplication::mainScreenBounds());
    window_->setUserInteractionEnabled(true);
    window_->setMultipleTouchEnabled(true);

    // The display link needs vsync; without it the timer director paces the frames.
    if (!engine::Director::setDirectorType(engine::DirectorType::DisplayLink)) {
        engine::Director::setDirectorType(engine::DirectorType::Timer);
    }
    engine::Director& director = engine::Director::sharedDirector();
    director.setAnimationInterval(1.0 / 60);
    director.attachInWindow(*window_);

    window_->makeKeyAndVisible();
    application.setKeyWindow(window_);

    arrScore_.clear();
    arrPlayerName_.clear();
    removeInterruptedSaves();
    readData();
    applyDefaults();

    // The launch hold: the window is up, nothing is drawn or handled meanwhile.
    application.clock().sleep(2.0);

    if (sswitch() == "YES") {
        engine::AudioPlayer& audio = director.audioPlayer();
        audio.playBackgroundMusic("game+menu.mp3", true);
        audio.setBackgroundMusicVolume(slidevalue_);
    }
    director.runWithScene(menu_screen::scene());
}

void vantrelAppDelegate::applicationWillResignActive(views::UIApplication&) {
    engine::Director::sharedDirector().pause();
}

void vantrelAppDelegate::applicationDidBecomeActive(views::UIApplication&) {
    engine::Director::sharedDirector().resume();
}

void vantrelAppDelegate::applicationDidReceiveMemoryWarning(views::UIApplication&) {
    engine::Director::sharedDirector().textureCache().removeUnusedTextures();
}

void vantrelAppDelegate::applicationSignificantTimeChange(views::UIApplication&) {
    engine::Director::sharedDirector().setNextDeltaTimeZero(true);
}

void vantrelAppDelegate::applicationWillTerminate(views::UIApplication&) {
    writeDataToFile();
    engine::Director::sharedDirector().end();
}

void vantrelAppDelegate::describeStore(views::FieldVisitor& visitor) const {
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

// --- the store -----------------------------------------------------------------------------

std::string vantrelAppDelegate::SetDataFilePath() const {
    std::filesystem::path folder;
    if (documentsFolder_) {
        folder = *documentsFolder_;
    } else if (views::UIApplication::exists()) {
        folder = views::UIApplication::sharedApplication().documentsFolder();
    }
    if (folder.empty())
        return {};
    return (folder / kDataFileName).string();
}

void vantrelAppDelegate::readData() {
    const std::string path = SetDataFilePath();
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
    carcolor_ = stringAt(*dict_, "selectedCarColor");
    vswitch_ = stringAt(*dict_, "vivrate");
    sswitch_ = stringAt(*dict_, "sound");
    locslide_ = stringAt(*dict_, "slide");
    Board board = boardOf(*dict_);
    arrScore_ = std::move(board.scores);
    arrPlayerName_ = std::move(board.names);
    rememberBaseline();
}

void vantrelAppDelegate::applyDefaults() {
    if (!carcolor_)
        carcolor_ = "red";
    if (!vswitch_)
        vswitch_ = "YES";
    if (!sswitch_)
        sswitch_ = "YES";
    if (!locslide_)
        locslide_ = "0.5";
    slidevalue_ = finiteOrZero(floatValue(*locslide_));
    rememberBaseline();
}

void vantrelAppDelegate::rememberBaseline() {
    baseline_ = Baseline{carcolor_, vswitch_, sswitch_, slidevalue_, arrScore_, arrPlayerName_};
}

void vantrelAppDelegate::writeDataToFile() {
    const std::string path = SetDataFilePath();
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
    const std::string carcolor = setting(carcolor_, &Baseline::carcolor, "selectedCarColor");
    const std::string vswitch = setting(vswitch_, &Baseline::vswitch, "vivrate");
    const std::string sswitch = setting(sswitch_, &Baseline::sswitch, "sound");
    float slide = finiteOrZero(slidevalue_);
    if (baseline_ && slidevalue_ == baseline_->slidevalue && disk != nullptr) {
        if (std::optional<std::string> theirs = stringAt(*disk, "slide"))
            slide = finiteOrZero(floatValue(*theirs));
    }
    const std::string slideText = fixedSix(static_cast<double>(slide));

    // The board: the file's, with every row this copy recorded since it loaded or last saved
    // recorded into it again.
    Board board =
        mergedBoard(disk != nullptr ? boardOf(*disk) : Board{},
                    baseline_ ? Board{baseline_->arrScore, baseline_->arrPlayerName} : Board{},
                    Board{arrScore_, arrPlayerName_});

    dict_ = platform::PlistValue::makeDict();
    dict_->set("selectedCarColor", platform::PlistValue::makeString(carcolor));
    dict_->set("vivrate", platform::PlistValue::makeString(vswitch));
    dict_->set("sound", platform::PlistValue::makeString(sswitch));
    dict_->set("slide", platform::PlistValue::makeString(slideText));
    dict_->set("score", stringArray(board.scores));
    dict_->set("playerName", stringArray(board.names));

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

bool vantrelAppDelegate::hasUnsavedChanges() const {
    return !baseline_ || carcolor_ != baseline_->carcolor || vswitch_ != baseline_->vswitch ||
           sswitch_ != baseline_->sswitch || slidevalue_ != baseline_->slidevalue ||
           arrScore_ != baseline_->arrScore || arrPlayerName_ != baseline_->arrPlayerName;
}

void vantrelAppDelegate::saveChanges() {
    if (hasUnsavedChanges())
        writeDataToFile();
}

bool vantrelAppDelegate::keepUnreadable(const std::filesystem::path& file,
                                        const std::string& reason) {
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

void vantrelAppDelegate::removeInterruptedSaves() const {
    const std::string path = SetDataFilePath();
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

float vantrelAppDelegate::floatValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0)
        return 0.0f;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            end = j;
        }
    }

    std::string_view number = text.substr(start, end - start);
    const bool negative = number.front() == '-';
    if (number.front() == '+' || number.front() == '-')
        number.remove_prefix(1);
    const char* first = number.data();
    const char* last = number.data() + number.size();

    float value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Too big overflows to infinity, too small underflows to zero, as strtof does.
        double wide = 0;
        auto [wptr, wec] = std::from_chars(first, last, wide);
        (void)wptr;
        if (wec == std::errc()) {
            value = std::fabs(wide) > std::numeric_limits<float>::max()
                        ? std::numeric_limits<float>::infinity()
                        : static_cast<float>(wide);
        } else {
            const bool negativeExponent = number.find("e-") != std::string_view::npos ||
                                          number.find("E-") != std::string_view::npos;
            value = negativeExponent ? 0.0f : std::numeric_limits<float>::infinity();
        }
    } else if (ec != std::errc()) {
        value = 0;
    }
    (void)ptr;
    return negative ? -value : value;
}
