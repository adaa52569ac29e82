#include "vantrelAppDelegate.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/director.h"
#include "menu_screen.h"
#include "platform/files.h"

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

// The string entries of the array under key (other kinds skipped), or absent when the key
// is missing or holds no array.
std::optional<std::vector<std::string>> stringsAt(const platform::PlistValue& dict,
                                                  std::string_view key) {
    const platform::PlistValue* value = dict.find(key);
    if (value == nullptr || !value->isArray())
        return std::nullopt;
    std::vector<std::string> strings;
    for (const platform::PlistValue& item : value->array) {
        if (item.isString())
            strings.push_back(item.string);
    }
    return strings;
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

// XML text can never hold a NUL byte, so a text file with one is no property list (and the
// property-list library trips over NULs inside strings).
bool isCorruptText(std::string_view bytes) {
    const bool binary = bytes.substr(0, 6) == "bplist";
    return !binary && bytes.find('\0') != std::string_view::npos;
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
    director.setPixelFormat(engine::PixelFormat::RGBA8888);
    director.textureCache().setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    director.setDeviceOrientation(engine::Orientation::Portrait);
    director.setAnimationInterval(1.0 / 60);
    director.attachInWindow(*window_);

    window_->makeKeyAndVisible();
    application.setKeyWindow(window_);

    arrScore_.clear();
    arrPlayerName_.clear();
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
    std::error_code ec;
    const bool exists = !path.empty() && std::filesystem::exists(path, ec);

    dict_.reset();
    if (exists) {
        // Not a readable property list with a dictionary at its root: no dictionary at all.
        std::optional<std::string> bytes = platform::readFile(path, kMaxDataFileBytes);
        if (bytes && !isCorruptText(*bytes)) {
            std::optional<platform::PlistValue> root = platform::parsePlist(*bytes);
            if (root && root->isDict())
                dict_ = std::move(*root);
        }
    } else {
        dict_ = platform::PlistValue::makeDict();
    }
    if (!dict_)
        return;

    // A value of another kind than the file format gives counts as absent.
    carcolor_ = stringAt(*dict_, "selectedCarColor");
    vswitch_ = stringAt(*dict_, "vivrate");
    sswitch_ = stringAt(*dict_, "sound");
    locslide_ = stringAt(*dict_, "slide");
    arrScore_ = stringsAt(*dict_, "score").value_or(std::vector<std::string>{});
    arrPlayerName_ = stringsAt(*dict_, "playerName").value_or(std::vector<std::string>{});

    // Row i is name i and score i: a hand-edited file with lists of different lengths keeps
    // only the rows that have both.
    const std::size_t rows = std::min(arrScore_.size(), arrPlayerName_.size());
    arrScore_.resize(rows);
    arrPlayerName_.resize(rows);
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
    slidevalue_ = floatValue(*locslide_);
}

void vantrelAppDelegate::writeDataToFile() {
    locslide_ = fixedSix(static_cast<double>(slidevalue_));

    dict_ = platform::PlistValue::makeDict();
    dict_->set("selectedCarColor", platform::PlistValue::makeString(carcolor_.value_or("")));
    dict_->set("vivrate", platform::PlistValue::makeString(vswitch_.value_or("")));
    dict_->set("sound", platform::PlistValue::makeString(sswitch_.value_or("")));
    dict_->set("slide", platform::PlistValue::makeString(*locslide_));
    dict_->set("score", stringArray(arrScore_));
    dict_->set("playerName", stringArray(arrPlayerName_));

    const std::string path = SetDataFilePath();
    if (path.empty())
        return;
    // The result is not looked at: a failed write leaves the previous file whole.
    (void)platform::writeFileAtomically(path, platform::toPlistXml(*dict_));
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
