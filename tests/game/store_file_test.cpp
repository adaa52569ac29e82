// The settings and score store on real files: what a first launch writes, what each saved
// form reads back as, and that no bad file or failed write loses data or crashes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/plist.h"
#include "race_rules.h"
#include "support/plist_text.h"
#include "support/run_game.h"
#include "vantrelAppDelegate.h"

namespace {

using testgame::GameDir;
using testgame::readText;
using testgame::writeText;

/// The entries as the store file's one dict, one entry a line.
std::string plist(const std::string& body) {
    // The body goes in as it is, so callers pass whole key and value pairs, each ended by its own
    // newline.
    return vantrel::test::plistDocument("\n<dict>\n" + body + "</dict>\n");
}

// Key and value are not escaped, so text with markup characters would change the document's
// structure. A NUL in the value survives, as a std::string carries its length; one of the
// unreadable cases below relies on that.
std::string entry(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>\n";
}

std::string arrayEntry(const std::string& key, const std::vector<std::string>& values) {
    std::string s = "<key>" + key + "</key><array>";
    for (const auto& v : values) s += "<string>" + v + "</string>";
    return s + "</array>\n";
}

// What a launch does with the store: read the file, then fill the defaults.
struct Launched {
    // Takes the folder, not the file: the delegate adds the file's name itself. Nothing is written
    // here, so a test can look at the untouched file after a launch.
    explicit Launched(const std::filesystem::path& folder) : app(folder) {
        app.readData();
        // Must follow the read, as it fills only what the read left absent. With a file that holds
        // just sound = NO, the sound stays NO and the colour becomes red.
        app.applyDefaults();
    }
    vantrelAppDelegate app;
};

// Uses EXPECT checks only, so one wrong default does not hide the others and the calling test goes
// on to its own checks.
void expectDefaults(const vantrelAppDelegate& app) {
    EXPECT_EQ(app.carcolor(), "red");
    EXPECT_EQ(app.vswitch(), "YES");
    EXPECT_EQ(app.sswitch(), "YES");
    EXPECT_FLOAT_EQ(app.slidevalue(), 0.5f);
    EXPECT_TRUE(app.arrScore().empty());
    EXPECT_TRUE(app.arrPlayerName().empty());
}

// Returns a value, so the ASSERT macros, which return nothing, cannot be used here. A bad file is
// recorded as a failure and an empty dict is handed back, which lets callers search it without a
// null check on the root.
platform::PlistValue parseSaved(const GameDir& dir) {
    auto root = platform::parsePlist(readText(dir.savedFile()));
    if (!root || !root->isDict()) {
        ADD_FAILURE() << "the saved file is not a dictionary property list";
        return platform::PlistValue::makeDict();
    }
    return *root;
}

TEST(StoreFile, FirstLaunchGivesDefaultsAndWritesTheSixKeysInOrder) {
    GameDir dir;
    Launched launch(dir.data());
    expectDefaults(launch.app);
    // Has to come before the write below, which does create the file.
    EXPECT_FALSE(std::filesystem::exists(dir.savedFile())) << "reading never creates the file";

    launch.app.writeDataToFile();
    const std::string xml = readText(dir.savedFile());
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos) << xml;

    platform::PlistValue root = parseSaved(dir);
    std::vector<std::string> keys;
    // The dict is walked in the order it holds its entries, and the expected list is not
    // alphabetical: a container that sorted its keys would put playerName first and fail.
    for (const auto& [key, value] : root.dict) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"selectedCarColor", "vivrate", "sound", "slide",
                                              "score", "playerName"}));
    for (auto [key, text] : {std::pair{"selectedCarColor", "red"}, std::pair{"vivrate", "YES"},
                             std::pair{"sound", "YES"}, std::pair{"slide", "0.500000"}}) {
        // A missing key gives null, so the ASSERT stops the test before the pointer is used. The
        // slide is expected as a string too, not as a real number.
        const platform::PlistValue* v = root.find(key);
        ASSERT_TRUE(v && v->isString()) << key;
        EXPECT_EQ(v->string, text) << key;
    }
    // Empty lists are still written, as arrays without elements, so an empty board has both of its
    // keys in the file.
    for (const char* key : {"score", "playerName"}) {
        const platform::PlistValue* v = root.find(key);
        ASSERT_TRUE(v && v->isArray()) << key;
        EXPECT_TRUE(v->array.empty()) << key;
    }
}

TEST(StoreFile, EverySettingAndTheBoardSurviveAWriteAndARead) {
    GameDir dir;
    {
        // The first copy is gone before the second loads, so whatever the second shows can only
        // have come through the file. Every setting differs from its default, or a lost one would
        // go unseen.
        Launched first(dir.data());
        first.app.setCarcolor("yellow");
        first.app.setVswitch("NO");
        first.app.setSswitch("NO");
        first.app.setSlidevalue(0.3f);
        first.app.setArrScore({"900", "450"});
        // Markup characters and quotes need escaping on the way out and undoing on the way in, the
        // accented letter needs its bytes kept, and the outer spaces must not be trimmed.
        first.app.setArrPlayerName({"Zoë <&> \"quoted\"", "  spaced  "});
        first.app.writeDataToFile();
    }
    // 0.3f is really about 0.300000012; six decimals round that back to 0.300000.
    EXPECT_NE(readText(dir.savedFile()).find("<string>0.300000</string>"), std::string::npos);

    Launched second(dir.data());
    EXPECT_EQ(second.app.carcolor(), "yellow");
    EXPECT_EQ(second.app.vswitch(), "NO");
    EXPECT_EQ(second.app.sswitch(), "NO");
    EXPECT_FLOAT_EQ(second.app.slidevalue(), 0.3f);
    EXPECT_EQ(second.app.arrScore(), (std::vector<std::string>{"900", "450"}));
    EXPECT_EQ(second.app.arrPlayerName(),
              (std::vector<std::string>{"Zoë <&> \"quoted\"", "  spaced  "}));
}

TEST(StoreFile, SlideIsWrittenWithSixDecimals) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.5f, "0.500000"},  {1.0f, "1.000000"}, {0.0f, "0.000000"},
                 {0.25f, "0.250000"}, {0.3f, "0.300000"}, {0.123456f, "0.123456"}};
    for (const auto& c : cases) {
        // Each case gets a new folder and a new delegate, so a value saved by one case cannot pass
        // for the result of the next.
        GameDir dir;
        vantrelAppDelegate app(dir.data());
        app.readData();
        app.applyDefaults();
        app.setSlidevalue(c.value);
        app.writeDataToFile();
        const platform::PlistValue root = parseSaved(dir);
        const platform::PlistValue* slide = root.find("slide");
        ASSERT_TRUE(slide && slide->isString());
        EXPECT_EQ(slide->string, c.text) << c.value;
    }
}

TEST(StoreFile, AFileWithOnlySoundOffKeepsEveryOtherDefault) {
    GameDir dir;
    writeText(dir.savedFile(), plist(entry("sound", "NO")));
    Launched launch(dir.data());
    EXPECT_EQ(launch.app.sswitch(), "NO");
    EXPECT_EQ(launch.app.carcolor(), "red");
    EXPECT_EQ(launch.app.vswitch(), "YES");
    EXPECT_FLOAT_EQ(launch.app.slidevalue(), 0.5f);
    EXPECT_TRUE(launch.app.arrScore().empty());
    EXPECT_TRUE(launch.app.arrPlayerName().empty());
}

TEST(StoreFile, ABoardOfThreeReadsBackAndTakesANewScoreAtOnce) {
    GameDir dir;
    writeText(dir.savedFile(), plist(arrayEntry("score", {"700", "300", "50"}) +
                                     arrayEntry("playerName", {"ann", "bob", "cy"})));
    Launched launch(dir.data());
    ASSERT_EQ(launch.app.arrScore(), (std::vector<std::string>{"700", "300", "50"}));
    ASSERT_EQ(launch.app.arrPlayerName(), (std::vector<std::string>{"ann", "bob", "cy"}));

    // The accessors give the live lists, so an insert changes what is saved. Both lists need the
    // same index: 500 and dee go in at row 1, and 300 with bob moves to row 2 as a pair.
    launch.app.arrScore().insert(launch.app.arrScore().begin() + 1, "500");
    launch.app.arrPlayerName().insert(launch.app.arrPlayerName().begin() + 1, "dee");
    launch.app.writeDataToFile();

    Launched again(dir.data());
    EXPECT_EQ(again.app.arrScore(), (std::vector<std::string>{"700", "500", "300", "50"}));
    EXPECT_EQ(again.app.arrPlayerName(), (std::vector<std::string>{"ann", "dee", "bob", "cy"}));
}

TEST(StoreFile, ValuesOfTheWrongKindCountAsAbsent) {
    GameDir dir;
    // Where it can, a value hints at a result other than the default, so a lenient reader would be
    // caught: the slide as a real 0.25 must still give 0.5, and NO inside an array must still give
    // YES.
    writeText(dir.savedFile(),
              plist("<key>selectedCarColor</key><integer>3</integer>\n"
                    "<key>vivrate</key><array><string>NO</string></array>\n"
                    "<key>sound</key><true/>\n"
                    "<key>slide</key><real>0.25</real>\n"
                    "<key>score</key><string>900</string>\n"
                    "<key>playerName</key><dict><key>a</key><string>b</string></dict>\n"));
    Launched launch(dir.data());
    expectDefaults(launch.app);
}

TEST(StoreFile, RowsStayPairsAndListsAreCutToTheShorter) {
    GameDir dir;
    // A score or a name of another kind drops its whole row: every name keeps its own score.
    writeText(dir.savedFile(),
              plist("<key>score</key><array><string>100</string><integer>50</integer>"
                    "<string>20</string><string>10</string></array>\n"
                    "<key>playerName</key><array><string>a</string><string>b</string>"
                    "<string>c</string><true/><string>e</string></array>\n"));
    // Row by row: 100 with a stays, the integer 50 drops b, 20 with c stays, the boolean drops 10,
    // and e has no score beside it. Removing bad elements from each list separately would have
    // paired 20 with b.
    Launched launch(dir.data());
    EXPECT_EQ(launch.app.arrScore(), (std::vector<std::string>{"100", "20"}));
    EXPECT_EQ(launch.app.arrPlayerName(), (std::vector<std::string>{"a", "c"}));

    // Only one of the two lists: no row has both, the board is empty.
    writeText(dir.savedFile(), plist(arrayEntry("score", {"1", "2"})));
    Launched scoresOnly(dir.data());
    EXPECT_TRUE(scoresOnly.app.arrScore().empty());
    EXPECT_TRUE(scoresOnly.app.arrPlayerName().empty());
}

// Two copies on one folder: each save puts what that copy changed over what the file holds.
TEST(StoreFile, SavesMergeWhatEachCopyChanged) {
    GameDir dir;
    writeText(dir.savedFile(),
              plist(entry("selectedCarColor", "green") + arrayEntry("score", {"500", "100"}) +
                    arrayEntry("playerName", {"old", "older"})));
    Launched first(dir.data());
    // Both copies load before either saves, so each starts from 500 and 100 and knows nothing of
    // the other's later score.
    Launched second(dir.data());

    race_rules::recordScore(second.app.arrScore(), second.app.arrPlayerName(), "300", "bo");
    second.app.setSswitch("NO");
    // The file now holds 500, 300, 100 and the sound off, while the first copy still has the old
    // board and the sound on.
    second.app.writeDataToFile();

    race_rules::recordScore(first.app.arrScore(), first.app.arrPlayerName(), "900", "ann");
    first.app.setCarcolor("yellow");
    // Only what this copy changed goes over the file: 900 joins 500, 300, 100 and yellow replaces
    // green. The sound stays NO, because this copy never touched it.
    first.app.writeDataToFile();
    const std::vector<std::string> scores{"900", "500", "300", "100"};
    const std::vector<std::string> names{"ann", "old", "bo", "older"};
    EXPECT_EQ(first.app.arrScore(), scores) << "the saving copy shows the merged board";
    // Saving again adds nothing twice; a copy with nothing changed keeps the file's.
    first.app.writeDataToFile();
    // This copy loaded green and never changed the colour, so its saves must not put green back
    // over the yellow now in the file.
    second.app.saveChanges();
    EXPECT_FALSE(second.app.hasUnsavedChanges());
    second.app.writeDataToFile();

    Launched again(dir.data());
    EXPECT_EQ(again.app.arrScore(), scores);
    EXPECT_EQ(again.app.arrPlayerName(), names);
    EXPECT_EQ(again.app.carcolor(), "yellow");
    EXPECT_EQ(again.app.sswitch(), "NO");
    EXPECT_EQ(again.app.vswitch(), "YES");
}

// The volume's text reads through store_text::floatValue (its table is in store_text_test);
// through a saved file, nothing is clamped on the way.
TEST(StoreFile, VolumeTextReadsAsItsLeadingDecimalNumber) {
    GameDir dir;
    // The leading space is skipped, 2.5 is read and the rest is ignored. A clamp to the 0 to 1
    // range would give 1 instead.
    writeText(dir.savedFile(), plist(entry("slide", " 2.5 loud")));
    Launched launch(dir.data());
    EXPECT_FLOAT_EQ(launch.app.slidevalue(), 2.5f);
}

// Files that are no dictionary property list: defaults, and the file stays as it was until a
// write replaces it whole.
TEST(StoreFile, UnreadableFilesGiveDefaultsAndAreLeftUntouched) {
    std::string binaryGarbage;
    // The multiplier is odd, so the low byte runs through all 256 values in every 256 steps. The
    // garbage is the same on each run and holds every byte value, NUL included, 16 times.
    for (int i = 0; i < 4096; ++i) binaryGarbage.push_back(static_cast<char>((i * 7919) & 0xFF));
    // The sound is NO, unlike the default, so a reader that took values from a damaged file would
    // be noticed.
    const std::string valid = plist(entry("sound", "NO"));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "selectedCarColor=green\nsound=NO\n"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"binary garbage", binaryGarbage},
        {"binary plist magic then garbage", "bplist00" + binaryGarbage},
        {"array root",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>NO"
         "</string></array></plist>"},
        {"string root", "<plist version=\"1.0\"><string>sound</string></plist>"},
        {"NUL inside a string", plist(entry("sound", std::string("N\0O", 3)))},
        {"4 MB of garbage", std::string(4u << 20, 'x')},
        {"over 16 MB, valid",
         plist(entry("sound", "NO") + entry("pad", std::string((16u << 20) + 16, 'p')))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        writeText(dir.savedFile(), c.bytes);
        Launched launch(dir.data());
        expectDefaults(launch.app);
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts on failure, and some
        // of them are megabytes long.
        EXPECT_TRUE(readText(dir.savedFile()) == c.bytes) << "the file was changed by reading";

        launch.app.writeDataToFile();
        const platform::PlistValue root = parseSaved(dir);
        // Six keys and no more: the pad entry of the oversized file would make a seventh if the
        // old content were merged in.
        EXPECT_EQ(root.dict.size(), 6u);
    }
}

TEST(StoreFile, NoDocumentsFolderReadsDefaultsAndSavesNothing) {
    GameDir dir;
    // Braces, because with round brackets around an empty path() this line would declare a
    // function.
    vantrelAppDelegate app{std::filesystem::path{}};
    // No folder gives an empty path, not the bare file name, which would point into the working
    // directory.
    EXPECT_EQ(app.SetDataFilePath(), "");
    app.readData();
    app.applyDefaults();
    expectDefaults(app);
    app.writeDataToFile();  // nowhere to go: nothing happens

    vantrelAppDelegate inFolder(dir.data());
    EXPECT_EQ(inFolder.SetDataFilePath(), (dir.data() / "SelectedColor.txt").string());
}

TEST(StoreFile, AWriteThatCannotHappenLeavesNothingBehind) {
    GameDir dir;
    // A "folder" that is a regular file, and one that does not exist.
    writeText(dir.path("plain-file"), "not a folder");
    for (const std::filesystem::path& folder :
         {dir.path("plain-file"), dir.path("missing") / "deeper"}) {
        vantrelAppDelegate app(folder);
        app.readData();
        app.applyDefaults();
        expectDefaults(app);
        app.writeDataToFile();
    }
    EXPECT_EQ(readText(dir.path("plain-file")), "not a folder");
    // Saving does not create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(dir.path("missing")));
}

TEST(StoreFile, AWriteCutShortLeavesTheOldFileWhole) {
    GameDir dir;
    const std::string old = plist(entry("sound", "NO") + arrayEntry("score", {"10"}) +
                                  arrayEntry("playerName", {"ann"}));
    writeText(dir.savedFile(), old);

    // In a child whose files may not grow past 200 bytes, the new file cannot be written.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal ends the process; ignored, the write past the limit returns an
        // error that the delegate has to handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{200, 200};
        setrlimit(RLIMIT_FSIZE, &limit);
        vantrelAppDelegate app(dir.data());
        app.readData();
        app.applyDefaults();
        app.setArrScore(std::vector<std::string>(5, "123456789"));
        // The five names alone come to 200 bytes, so with scores and markup the new file is sure
        // to pass the limit.
        app.setArrPlayerName(std::vector<std::string>(5, std::string(40, 'n')));
        app.writeDataToFile();
        // Leaves without running the parent's exit handlers or flushing its copied buffers a
        // second time. Status 0 says only that the child survived the failed write; the parent
        // judges the files.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_EQ(readText(dir.savedFile()), old);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.data()))
        names.push_back(e.path().filename().string());
    // The whole folder is listed, so any leftover beside the store file fails the test, whatever
    // its name.
    EXPECT_EQ(names, std::vector<std::string>{"SelectedColor.txt"}) << "a temporary file was left";
}

}  // namespace

namespace {

// Copies of the game that loaded the same board, each recording one score and saving at the
// same moment: the folder's lock lets each merge see the others' saves.
TEST(StoreFile, CopiesSavingAtOnceLoseNoScore) {
    GameDir dir;
    writeText(dir.savedFile(), plist(arrayEntry("score", {"1"}) + arrayEntry("playerName", {"z"})));
    const std::vector<std::string> names{"a", "b", "c", "d"};
    // The pipe is a starting gate: nothing is ever written to it, and closing its last write end
    // releases all the readers together.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> copies;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child inherits the write end. If it kept its own copy open, its read below
            // would never see the end of the pipe and would wait for ever.
            close(go[1]);
            vantrelAppDelegate app(dir.data());
            app.readData();
            app.applyDefaults();
            race_rules::recordScore(app.arrScore(), app.arrPlayerName(), std::to_string(100 + i),
                                    names[i]);
            char c;
            // Zero means end of file, the start signal; an error gives -1, and the child then
            // reports it with exit status 1.
            const bool started = read(go[0], &c, 1) == 0;  // every copy waits for the start
            app.writeDataToFile();
            _exit(started ? 0 : 1);
        }
        copies.push_back(pid);
    }
    close(go[0]);
    close(go[1]);  // the start: every copy saves now
    for (pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Launched after(dir.data());
    // All four new scores must be there beside the first one, highest first and each with its own
    // name. A save that ignored the others' would have left fewer rows.
    EXPECT_EQ(after.app.arrScore(), (std::vector<std::string>{"103", "102", "101", "100", "1"}));
    EXPECT_EQ(after.app.arrPlayerName(), (std::vector<std::string>{"d", "c", "b", "a", "z"}));
}

}  // namespace
