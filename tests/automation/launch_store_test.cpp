// The launch and the saved file on the real binary: what the saved settings do to the launch,
// what terminate writes, and that a run ended without terminate writes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plist.h"
#include "support/run_game.h"

namespace {

using testgame::GameDir;
using testgame::readText;
using testgame::runGame;
using testgame::writeText;
using testjson::Json;

// The body goes in verbatim, so it must already be well-formed plist XML; an empty body gives an
// empty dictionary.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Every value is written as a string, numbers and switches included, which is how the tests expect
// the game to save them. Nothing is escaped here.
std::string entry(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>\n";
}

// The directory starts without a saved file, so both the dumped store and the file written on
// terminate must come from the built-in defaults.
TEST(LaunchStore, TerminateWritesTheDefaultsOfAFirstLaunch) {
    GameDir dir;
    auto run = runGame(dir, "at 0 dump a.json\nafter 0 terminate\n");
    ASSERT_EQ(run.status, 0) << describe(run);

    const Json store = dir.dump("a.json")["store"];
    EXPECT_EQ(store["carcolor"].str(), "red");
    EXPECT_EQ(store["vswitch"].str(), "YES");
    EXPECT_EQ(store["sswitch"].str(), "YES");
    EXPECT_DOUBLE_EQ(store["slidevalue"].number(), 0.5);
    EXPECT_TRUE(store["arrScore"].items().empty());
    EXPECT_TRUE(store["arrPlayerName"].items().empty());

    auto root = platform::parsePlist(readText(dir.savedFile()));
    ASSERT_TRUE(root && root->isDict()) << readText(dir.savedFile());
    std::vector<std::string> keys;
    for (const auto& [key, value] : root->dict) keys.push_back(key);
    // Comparing vectors rather than sets pins the order of the keys in the file as well as their
    // names.
    EXPECT_EQ(keys, (std::vector<std::string>{"selectedCarColor", "vivrate", "sound", "slide",
                                              "score", "playerName"}));
    // The volume is saved as text with six decimals, so 0.5 becomes "0.500000".
    EXPECT_EQ(root->find("slide")->string, "0.500000");
    EXPECT_EQ(root->find("selectedCarColor")->string, "red");
}

TEST(LaunchStore, SavedSettingsDecideTheMusicAtLaunch) {
    // The volume is compared only in rows that expect music, so the 0 in the silent rows checks
    // nothing. The "loud" row has no sound key: music still plays by default, while the unreadable
    // volume becomes 0.0. An unreadable file instead falls back to the default 0.5.
    const struct {
        const char* what;
        std::string file;
        bool playing;
        double volume;
    } cases[] = {
        {"sound off", plist(entry("sound", "NO")), false, 0},
        {"sound 'yes' is not YES", plist(entry("sound", "yes")), false, 0},
        {"quarter volume", plist(entry("sound", "YES") + entry("slide", "0.250000")), true, 0.25},
        {"a volume that is no number", plist(entry("slide", "loud")), true, 0.0},
        {"not a property list", "garbage", true, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        writeText(dir.savedFile(), c.file);
        auto run = runGame(dir, "at 0 dump a.json\n");
        ASSERT_EQ(run.status, 0) << describe(run);
        const Json state = dir.dump("a.json");
        EXPECT_EQ(state["scene"].str(), "menu_screen") << "the menu shows either way";
        EXPECT_EQ(state["audio"]["musicPlaying"].boolean(), c.playing);
        if (c.playing) {
            EXPECT_EQ(state["audio"]["music"].str(), "game+menu.mp3");
            EXPECT_DOUBLE_EQ(state["audio"]["musicVolume"].number(), c.volume);
        }
    }
}

TEST(LaunchStore, OnlyTerminateTouchesTheFile) {
    GameDir dir;
    // Leaves out vivrate and slide, so the last run must fill them in. The name mixes quotes, an
    // escaped ampersand, a backslash, a non-ASCII letter, a tab and a line break to strain both
    // the plist and the JSON escaping.
    const std::string saved =
        plist(entry("selectedCarColor", "green") + entry("sound", "NO") +
              "<key>score</key><array><string>120</string></array>\n"
              "<key>playerName</key><array><string>Ann \"the\" &amp; \\ Zoë\tTab\n"
              "Line</string></array>\n");
    writeText(dir.savedFile(), saved);

    // Killed, or ended by the end of its script: the file keeps every byte.
    for (const char* script : {"at 1 kill\n", "at 2.5 dump a.json\n"}) {
        // Both runs share one directory, so the second starts from whatever the first left. The
        // comparison is of raw text: saving the same settings in another layout would fail too.
        auto run = runGame(dir, script);
        ASSERT_EQ(run.status, 0) << describe(run);
        EXPECT_EQ(readText(dir.savedFile()), saved) << script;
    }

    // The dump shows the store as read, strings escaped so any JSON reader gets them back.
    const Json store = dir.dump("a.json")["store"];
    EXPECT_EQ(store["carcolor"].str(), "green");
    EXPECT_EQ(store["sswitch"].str(), "NO");
    EXPECT_EQ(store["arrScore"].strings(), std::vector<std::string>{"120"});
    EXPECT_EQ(store["arrPlayerName"].strings(),
              std::vector<std::string>{"Ann \"the\" & \\ Zoë\tTab\nLine"});

    auto run = runGame(dir, "at 2.5 terminate\n");
    ASSERT_EQ(run.status, 0) << describe(run);
    auto root = platform::parsePlist(readText(dir.savedFile()));
    ASSERT_TRUE(root && root->isDict());
    // Four keys came from the saved file; the defaults for vivrate and slide make six.
    EXPECT_EQ(root->dict.size(), 6u);
    EXPECT_EQ(root->find("selectedCarColor")->string, "green");
    EXPECT_EQ(root->find("sound")->string, "NO");
    EXPECT_EQ(root->find("vivrate")->string, "YES");
    EXPECT_EQ(root->find("slide")->string, "0.500000");
    // Must stop the test on a wrong size, because the next check indexes the first element.
    ASSERT_EQ(root->find("playerName")->array.size(), 1u);
    EXPECT_EQ(root->find("playerName")->array[0].string, "Ann \"the\" & \\ Zoë\tTab\nLine");
}

}  // namespace
