// The real binary with one broken resource, an unusable font set or no audio device: it
// still shows the menu, runs a race, dumps its state and ends with status 0.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "faults/fault_run.h"
#include "support/hostile_files.h"
#include "support/json.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

// Menu, then the race (start lights from the atlases, the road, the cars), steering and
// shooting, then the terminate event.
constexpr const char* kMenuAndRace = R"(at 0.1 dump menu.json
at 0.2 tap 129 104
after 5 tilt 0.4
after 0.5 tap 160 300
after 0.5 tilt -0.4
after 0.5 tap 160 300
after 0.5 tap 160 300
after 2 dump race.json
after 0.1 terminate
)";

// The helpers from here on build damaged files in memory. They hold file content as a std::string
// of raw bytes, so NUL bytes count as data like the rest.
std::string bytesOf(const fs::path& p) {
    return testgame::readText(p);
}

// The min keeps a file already shorter than n as it is: resize(300) on 200 bytes would pad it with
// NULs instead of cutting it.
void truncateTo(const fs::path& p, std::size_t n) {
    std::string b = bytesOf(p);
    b.resize(std::min(n, b.size()));
    testgame::writeText(p, b);
}

// The standard fixes the output of mt19937 for a given seed, so a failure seen once comes back on
// the next run with the same bytes. Each byte is the low eight bits of one draw.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string b(n, '\0');
    for (char& c : b) c = static_cast<char>(random() & 0xFF);
    return b;
}

// The CRC-32 that PNG chunks carry, computed bit by bit. Crc32("IEND") gives 0xAE426082.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0u - (crc & 1u) is a mask without a branch: all ones when the low bit is set, so the
        // polynomial is xored in, and zero otherwise.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the high byte first: 13 becomes 00 00 00 0D. The braces build the
// string from four chars, so the zero bytes stay in.
std::string bigEndian(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

/// A PNG whose header claims width x height RGBA pixels and whose data is a few bytes.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    // The five bytes after the sizes are bit depth 8, colour type 6 (RGBA), then compression,
    // filter and interlace 0. With the two sizes they make the 13 bytes announced as the chunk's
    // length. The type name is part of this string because the CRC covers type and data, but not
    // the length.
    const std::string ihdr = "IHDR" + bigEndian(width) + bigEndian(height) +
                             std::string{char(8), char(6), char(0), char(0), char(0)};
    // Sixteen bytes of noise stand where the compressed pixels belong. The checksums are right, so
    // it is the claimed size that gets tested: 60000 x 60000 x 4 bytes would be 14.4 GB.
    const std::string idat = "IDAT" + randomBytes(16, 7);
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr)) +
           bigEndian(16) + idat + bigEndian(crc32(idat)) + bigEndian(0) + "IEND" +
           bigEndian(crc32("IEND"));
}

// One way to damage a resource folder. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct Breakage {
    const char* name;
    std::function<void(const fs::path& resources)> apply;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Breakage.
void PrintTo(const Breakage& b, std::ostream* os) {
    *os << b.name;
}

// Each apply changes or deletes files in place, so it must be given a private copy of the
// resources and never the source tree.
const Breakage kBreakages[] = {
    {"TruncatedRoadImage", [](const fs::path& r) { truncateTo(r / "road.png", 100); }},
    {"MenuBackgroundIsGarbage",
     [](const fs::path& r) {
         // The true PNG signature comes first, so a check of the first eight bytes alone does not
         // reveal the garbage behind it.
         testgame::writeText(r / "menu_blank.png",
                             std::string("\x89PNG\r\n\x1a\n", 8) + randomBytes(4000, 1));
     }},
    {"PlayerCarMissing", [](const fs::path& r) { fs::remove(r / "Red_car.png"); }},
    {"EmptyButtonImage", [](const fs::path& r) { testgame::writeText(r / "play_button.png", ""); }},
    {"ImageClaimsHugeSize",
     [](const fs::path& r) { testgame::writeText(r / "road.png", pngClaiming(60000, 60000)); }},
    {"MenuBackgroundIsAHugeBitmap",
     [](const fs::path& r) {
         testgame::writeText(r / "menu_blank.png", vantrel::test::rleBitmap(30000, 30000));
     }},
    {"AtlasNestedTooDeep",
     [](const fs::path& r) {
         testgame::writeText(r / "hstart1.plist", vantrel::test::nestedBinaryArrays(100000));
     }},
    {"AtlasNestingHiddenInInstructions",  // as in comments, but small enough for an atlas
     [](const fs::path& r) {
         testgame::writeText(r / "hstart2.plist",
                             vantrel::test::hiddenNesting(210000, "<array><?</array>?>"));
     }},
    {"TruncatedAtlas", [](const fs::path& r) { truncateTo(r / "hstart1.plist", 300); }},
    {"AtlasOfWrongShape",
     [](const fs::path& r) {
         // Well-formed XML with the wrong types: frames is a string instead of a dictionary, and
         // texture an array instead of a string.
         testgame::writeText(r / "hstart2.plist",
                             "<plist><dict><key>frames</key><string>x</string>"
                             "<key>texture</key><array/></dict></plist>");
     }},
    {"AtlasWithBadFrames",
     [](const fs::path& r) {
         // Each frame is bad in its own way: negative position and width; an x beyond 32 bits with
         // sizes at the int maximum, where adding 1 already overflows; a string for x with the
         // other keys absent; and no dictionary at all.
         testgame::writeText(
             r / "hstart3.plist",
             R"(<plist version="1.0"><dict><key>texture</key><string>hstart3.png</string>
<key>frames</key><dict>
<key>fstart1.png</key><dict><key>x</key><integer>-50</integer><key>y</key><integer>0</integer>
  <key>width</key><integer>-200</integer><key>height</key><integer>90</integer></dict>
<key>fstart2.png</key><dict><key>x</key><integer>99999999999</integer><key>y</key>
  <integer>0</integer><key>width</key><integer>2147483647</integer><key>height</key>
  <integer>2147483647</integer></dict>
<key>fstart3.png</key><dict><key>x</key><string>zero</string></dict>
<key>fstart4.png</key><string>not a frame</string>
</dict></dict></plist>)");
     }},
    {"AtlasWithNulInItsTextureName",
     [](const fs::path& r) {
         std::string atlas = bytesOf(r / "hstart1.plist");
         // Both texts are 19 bytes, 8 for the tag and 11 for the file name, so only the r of
         // hstart1 turns into a NUL. The explicit length is needed because a plain C string would
         // end at that NUL. If the atlas lacks the text, find gives npos and replace throws, so
         // the case cannot run with an undamaged file.
         atlas.replace(atlas.find("<string>hstart1.png"), 19,
                       std::string("<string>hsta\0t1.png", 19));
         testgame::writeText(r / "hstart1.plist", atlas);
     }},
    {"AtlasTextureMissing", [](const fs::path& r) { fs::remove(r / "hstart1.png"); }},
    {"AtlasTextureIsItself",
     [](const fs::path& r) {
         // The texture file exists already, and copy_file would throw without overwrite_existing.
         fs::copy_file(r / "hstart2.plist", r / "hstart2.png",
                       fs::copy_options::overwrite_existing);
     }},
    {"TruncatedMusic", [](const fs::path& r) { truncateTo(r / "game+menu.mp3", 200); }},
    {"MusicIsGarbage",
     [](const fs::path& r) { testgame::writeText(r / "game+menu.mp3", randomBytes(50000, 2)); }},
    {"EffectsEmptyAndGarbage",
     [](const fs::path& r) {
         testgame::writeText(r / "beep.mp3", "");
         testgame::writeText(r / "Car_Crash_3.mp3", randomBytes(3000, 3));
     }},
};

class BrokenResource : public ::testing::TestWithParam<Breakage> {};

// This returns void because the ASSERT macros leave it with a plain return. That ends only this
// helper; the calling test goes on.
void expectMenuAndRace(const testgame::GameDir& dir, const faults::FaultRun& run) {
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    // A broken file costs no more memory than a good one (the game needs some tens of MiB;
    // the sanitizers' shadow and quarantine some hundreds).
    EXPECT_LT(run.maxRssKb, 1536L * 1024) << "peak resident memory in KiB";
    // UndefinedBehaviorSanitizer can report an error and let the program go on to status 0, so its
    // message is looked for as well.
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    ASSERT_TRUE(fs::exists(dir.path("menu.json"))) << faults::describe(run);
    ASSERT_TRUE(fs::exists(dir.path("race.json"))) << faults::describe(run);
    EXPECT_EQ(dir.dump("menu.json")["scene"].str(), "menu_screen");
    EXPECT_EQ(dir.dump("race.json")["scene"].str(), "HelloWorld");
    // The terminate event saved a whole store.
    const testjson::Json store = dir.dump("race.json")["store"];
    EXPECT_TRUE(fs::exists(dir.savedFile()));
    // Scores and names are parallel lists, so their lengths must match.
    EXPECT_EQ(store["arrScore"].size(), store["arrPlayerName"].size());
}

}  // namespace

TEST_P(BrokenResource, GameStillRunsTheMenuAndARace) {
    testgame::GameDir dir;
    const fs::path resources = dir.path("Resources");
    fs::copy(VANTREL_TEST_RESOURCES, resources, fs::copy_options::recursive);
    // The damage must be done after the copy and before the game starts.
    GetParam().apply(resources);

    faults::FaultRun run = faults::runFaulty(
        dir, kMenuAndRace, faults::FaultOptions().withArgs(faults::standardArgs(dir, resources)));
    expectMenuAndRace(dir, run);
}

// A full test name reads Faults/BrokenResource.GameStillRunsTheMenuAndARace/TruncatedRoadImage.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenResource, ::testing::ValuesIn(kBreakages),
                         [](const auto& info) { return std::string(info.param.name); });

// No usable font at all: fontconfig only knows a folder holding a truncated font file.
TEST(BrokenFonts, TruncatedOnlyFontStillRunsTheGame) {
    testgame::GameDir dir;
    const fs::path fonts = dir.path("fonts");
    fs::create_directories(fonts);
    const fs::path real = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(real))
        GTEST_SKIP() << "no DejaVuSans.ttf to truncate";
    fs::copy_file(real, fonts / "Broken.ttf");
    truncateTo(fonts / "Broken.ttf", 2000);
    testgame::writeText(fonts / "Garbage.ttf", randomBytes(5000, 4));
    // FONTCONFIG_FILE replaces the system's configuration, so the installed fonts stay out of
    // sight. The cache folder lies in the run's own folder too, which keeps the run apart from the
    // user's font cache.
    testgame::writeText(dir.path("fonts.conf"),
                        "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                        "<fontconfig><dir>" +
                            fonts.string() + "</dir><cachedir>" + dir.path("fontcache").string() +
                            "</cachedir></fontconfig>");

    faults::FaultRun run = faults::runFaulty(
        dir, kMenuAndRace,
        faults::FaultOptions().withEnv({{"FONTCONFIG_FILE", dir.path("fonts.conf").string()}}));
    expectMenuAndRace(dir, run);
}

namespace {

// The script run with an audio device that cannot open (not headless, which would force the
// dummy driver; the dummy video driver gives a window without a screen).
faults::FaultRun runWithoutAudioDevice(testgame::GameDir& dir, const std::string& script) {
    std::vector<std::string> args = faults::standardArgs(dir);
    // This relies on --headless being the first of the standard arguments; if their order changes,
    // another one is dropped here.
    args.erase(args.begin());  // not --headless
    args.insert(args.begin(), "--fixed-step");
    return faults::runFaulty(
        dir, script,
        faults::FaultOptions()
            .withEnv({{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "nonexistent"}})
            .withArgs(args));
}

}  // namespace

TEST(NoAudioDevice, GameRunsSilentWithTheSameState) {
    testgame::GameDir dir;
    faults::FaultRun run = runWithoutAudioDevice(dir, kMenuAndRace);
    expectMenuAndRace(dir, run);
    // The player keeps what the game asked for, device or not.
    const testjson::Json audio = dir.dump("menu.json")["audio"];
    EXPECT_EQ(audio["music"].str(), "game+menu.mp3");
    EXPECT_TRUE(audio["musicPlaying"].boolean());
}

// Settings says there is no sound device, beside a sound switch that still shows (and keeps)
// what is stored.
TEST(NoAudioDevice, SettingsSaysSoAndKeepsTheStoredSwitch) {
    testgame::GameDir dir;
    faults::FaultRun run = runWithoutAudioDevice(
        dir, "at 2.5 tap 129 240\nafter 0.3 dump settings.json\nafter 0.1 terminate\n");
    ASSERT_EQ(run.status, 0);
    const testjson::Json state = dir.dump("settings.json");
    // Stops here on a wrong screen, whose labels would only give a confusing failure below.
    ASSERT_EQ(state["scene"].str(), "setscreen");
    std::vector<std::string> texts;
    // A std::function rather than auto, because the lambda calls itself by name to go down into
    // the children.
    std::function<void(const testjson::Json&)> walk = [&](const testjson::Json& views) {
        for (const testjson::Json& v : views.items()) {
            if (v["class"].str() == "UILabel")
                texts.push_back(v["text"].str());
            walk(v["children"]);
        }
    };
    walk(state["views"]);
    // Comparing the whole list also fails on a second label or a repeated message.
    EXPECT_EQ(texts, std::vector<std::string>{"No sound device: the game is silent"});
    EXPECT_EQ(state["store"]["sswitch"].str(), "YES");
}
