// The store on the real binary. Its final write when the Documents folder cannot take it (a
// read-only folder, a full disk, a file-size limit, a "folder" that is a regular file): the
// game runs on and ends normally, and the old "SelectedColor.txt" stays whole. And a saved
// file of any content: the game starts and replaces it with a whole one.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "faults/fault_run.h"
#include "platform/plist.h"
#include "support/hostile_files.h"
#include "support/json.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

// A store as a hand would write it: valid, but not in the form the game writes ("0.3", not
// "0.300000"; other spacing), so any rewrite changes its bytes.
constexpr const char* kOldStore = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>selectedCarColor</key><string>green</string>
 <key>vivrate</key><string>NO</string>
 <key>sound</key><string>NO</string>
 <key>slide</key><string>0.3</string>
 <key>score</key><array><string>900</string><string>400</string><string>50</string></array>
 <key>playerName</key><array><string>Ann</string><string>Bo</string><string>Cy</string></array>
</dict></plist>
)";

constexpr const char* kMenuThenTerminate = "at 0.1 dump menu.json\nat 0.5 terminate\n";

void expectRanAndKeptOldStore(const testgame::GameDir& dir, const faults::FaultRun& run,
                              bool expectDump = true) {
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    if (expectDump) {
        ASSERT_TRUE(fs::exists(dir.path("menu.json"))) << faults::describe(run);
        const testjson::Json menu = dir.dump("menu.json");
        EXPECT_EQ(menu["scene"].str(), "menu_screen");
        // The old store was read all the same.
        EXPECT_EQ(menu["store"]["carcolor"].str(), "green");
        EXPECT_EQ(menu["store"]["arrPlayerName"].strings(),
                  (std::vector<std::string>{"Ann", "Bo", "Cy"}));
    }
    EXPECT_EQ(testgame::readText(dir.savedFile()), kOldStore);
    // Nothing half-written is left beside it.
    EXPECT_EQ(faults::folderNames(dir.data()), (std::vector<std::string>{"SelectedColor.txt"}));
}

}  // namespace

// The control case: a writable folder gets the game's own form of the same store.
TEST(StoreWrite, WritableFolderIsRewrittenInTheGamesForm) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(), kOldStore);
    faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    const std::string now = testgame::readText(dir.savedFile());
    EXPECT_NE(now, kOldStore);
    auto root = platform::parsePlist(now);
    ASSERT_TRUE(root && root->isDict()) << now;
    ASSERT_TRUE(root->find("slide"));
    EXPECT_EQ(root->find("slide")->string, "0.300000");
    EXPECT_EQ(root->find("playerName")->array.size(), 3u);
}

TEST(StoreWrite, ReadOnlyFolderKeepsOldStore) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(), kOldStore);
    const std::string data = dir.data().string();
    // Root ignores file modes, so the folder is made read-only by a bind mount in the
    // child's own mount namespace (gone when the child ends).
    faults::FaultRun run =
        faults::runFaulty(dir, kMenuThenTerminate, faults::FaultOptions().withChildSetUp([data] {
            return unshare(CLONE_NEWNS) == 0 &&
                   mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount(data.c_str(), data.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                         nullptr) == 0;
        }));
    if (run.status == 125)
        GTEST_SKIP() << "cannot make a read-only mount here (needs CAP_SYS_ADMIN)";
    expectRanAndKeptOldStore(dir, run);
}

TEST(StoreWrite, FullDiskKeepsOldStore) {
    testgame::GameDir dir;
    // A 64 KiB filesystem for the Documents folder, filled to the last block.
    if (mount("tmpfs", dir.data().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{dir.data().string()};
    testgame::writeText(dir.savedFile(), kOldStore);
    {
        std::FILE* filler = std::fopen((dir.data() / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(512, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        // Leave no byte at all: write single bytes until none fits.
        std::FILE* last = std::fopen((dir.data() / "filler").c_str(), "ab");
        while (last && std::fputc('x', last) != EOF && std::fflush(last) == 0) {
        }
        if (last)
            std::fclose(last);
    }
    faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(testgame::readText(dir.savedFile()), kOldStore);
    EXPECT_EQ(faults::folderNames(dir.data()),
              (std::vector<std::string>{"SelectedColor.txt", "filler"}));
    ASSERT_TRUE(fs::exists(dir.path("menu.json")));
    EXPECT_EQ(dir.dump("menu.json")["store"]["carcolor"].str(), "green");
}

TEST(StoreWrite, FileSizeLimitKeepsOldStore) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(), kOldStore);
    // No file may grow past 200 bytes: the store's temporary file hits the limit half-way.
    // SIGXFSZ ignored, the write fails with EFBIG instead of killing the process. (The dump
    // is bigger than the limit too, so this run is judged by its status and the file.)
    // Two saves (the car chosen, then the end): each failure is told.
    faults::FaultRun run =
        faults::runFaulty(dir, "at 2.5 tap 129 170\nat 3.0 tap 160 220\nat 3.5 terminate\n",
                          faults::FaultOptions().withChildSetUp([] {
                              signal(SIGXFSZ, SIG_IGN);
                              const rlimit limit{200, 200};
                              return setrlimit(RLIMIT_FSIZE, &limit) == 0;
                          }));
    expectRanAndKeptOldStore(dir, run, /*expectDump=*/false);
    EXPECT_EQ(faults::countOf(run.err, "could not save"), 2u) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
}

TEST(StoreWrite, DocumentsFolderThatIsAFileIsLeftAlone) {
    testgame::GameDir dir;
    fs::remove_all(dir.data());
    testgame::writeText(dir.data(), kOldStore);  // data is a regular file, not a folder
    faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_NE(run.err.find("nothing will be saved"), std::string::npos) << run.err;
    ASSERT_TRUE(fs::exists(dir.path("menu.json")));
    EXPECT_EQ(dir.dump("menu.json")["store"]["carcolor"].str(), "red");
    EXPECT_EQ(testgame::readText(dir.data()), kOldStore);
}

TEST(StoreWrite, MissingDocumentsFolderIsMadeAndSaved) {
    testgame::GameDir dir;
    fs::remove_all(dir.data());
    faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
    ASSERT_TRUE(root && root->isDict());
    EXPECT_EQ(root->dict.size(), 6u);
}

// A store cut off in the middle reads as no store: defaults, and a whole file at the end.
TEST(StoreWrite, TruncatedStoreIsReplacedByAWholeOne) {
    testgame::GameDir dir;
    const std::string old = kOldStore;
    testgame::writeText(dir.savedFile(), old.substr(0, old.size() / 2));
    faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(dir.dump("menu.json")["store"]["carcolor"].str(), "red");
    EXPECT_EQ(dir.dump("menu.json")["store"]["arrScore"].size(), 0u);
    auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
    ASSERT_TRUE(root && root->isDict());
    EXPECT_EQ(root->find("selectedCarColor")->string, "red");
}

namespace {

using namespace std::string_literals;

struct CorruptStore {
    const char* name;
    std::string bytes;
};

void PrintTo(const CorruptStore& c, std::ostream* os) {
    *os << c.name;
}

std::string storeWith(std::string_view inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
           std::string(inner) + "</dict></plist>\n";
}

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

const CorruptStore kCorruptStores[] = {
    // Found by the store fuzzer: a binary property list whose strings hold NUL bytes.
    {"BinaryWithNulInAString",
     fromHex(
         "62706c6973743030d6010203040506070d131415155a706c617965724e616d655573636f72655f101073656c"
         "656074656443b0020000000000006172436f6c6f7255736c69646555736ff56e645776697672617465a50809"
         "0a0b0c53416e6e56426f203c263e6400430079002000e95053446565a50e0f10111254343537355434333030"
         "5431323030533635305235305679656c6c6f7758302e333030303030524e4f08152026393f454d53575e6768"
         "6c72777c8185888f98000000000000010100000000000000160000000000000000000000000000009b")},
    {"NulInAString", storeWith("<key>selectedCarColor</key><string>re\0d</string>"s)},
    {"NulInAKey", storeWith("<key>sou\0nd</key><string>NO</string>"s)},
    {"NulInAName", storeWith("<key>score</key><array><string>5</string></array>"
                             "<key>playerName</key><array><string>A\0B</string></array>"s)},
    {"NulCharacterReference", storeWith("<key>vivrate</key><string>N&#0;O</string>")},
    {"ControlCharacters", storeWith("<key>selectedCarColor</key><string>r\x01\x02\x1f</string>")},
    {"InvalidUtf8", storeWith("<key>selectedCarColor</key><string>\xff\xfe\xc3</string>")},
    {"DeepNesting", storeWith("<key>score</key>" +
                              [] {
                                  std::string s;
                                  for (int i = 0; i < 3000; ++i) s += "<array>";
                                  return s;
                              }())},
    {"RootIsAnArray", "<plist version=\"1.0\"><array><string>red</string></array></plist>"},
    {"BinaryGarbage", "bplist00\xff\xff\xff\xff\0\x01garbage"s},
};

class CorruptStoreFile : public ::testing::TestWithParam<CorruptStore> {};

}  // namespace

// Whatever the file holds, the game starts, shows the menu and ends by writing a whole store.
TEST_P(CorruptStoreFile, GameStartsAndWritesAWholeStore) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(), GetParam().bytes);
    faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    ASSERT_TRUE(fs::exists(dir.path("menu.json")));
    const testjson::Json store = dir.dump("menu.json")["store"];
    EXPECT_EQ(store["arrScore"].size(), store["arrPlayerName"].size());
    auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
    ASSERT_TRUE(root && root->isDict()) << testgame::readText(dir.savedFile());
    EXPECT_EQ(root->dict.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Faults, CorruptStoreFile, ::testing::ValuesIn(kCorruptStores),
                         [](const auto& info) { return std::string(info.param.name); });

// --- files the game cannot read are kept, not lost -------------------------------------------

namespace {

constexpr const char* kUnreadableName = "SelectedColor.txt.unreadable";

struct UnreadableStore {
    const char* name;
    std::string bytes;
    const char* reason;  // what the message says about it
};

void PrintTo(const UnreadableStore& c, std::ostream* os) {
    *os << c.name;
}

const UnreadableStore kUnreadableStores[] = {
    {"NotAPropertyList", "selectedCarColor=green\nscore=900\n", "not a property list"},
    {"RootIsAnArray",
     "<plist version=\"1.0\"><array><string>green</string><string>900</string></array></plist>",
     "root is not a dictionary"},
    {"LargerThanTheReaderTakes",
     storeWith("<key>selectedCarColor</key><string>green</string><key>pad</key><string>" +
               std::string((16u << 20) + 1, 'p') + "</string>"),
     "larger than 16 MB"},
    {"NestedTooDeep", vantrel::test::nestedBinaryArrays(100000), "not a property list"},
    {"NestingHiddenInComments", vantrel::test::hiddenNesting(200000), "not a property list"},
};

class UnreadableStoreFile : public ::testing::TestWithParam<UnreadableStore> {};

}  // namespace

// Defaults as before, but the old file is kept beside the new one, and the game says so once
// although it saves twice (the car chosen, then the end).
TEST_P(UnreadableStoreFile, IsKeptBesideTheNewOneAndNamedOnce) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(), GetParam().bytes);
    faults::FaultRun run = faults::runFaulty(
        dir, "at 0.1 dump menu.json\nat 2.5 tap 129 170\nat 3.0 tap 160 220\nat 3.5 terminate\n");
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(dir.dump("menu.json")["store"]["carcolor"].str(), "red");
    ASSERT_TRUE(fs::exists(dir.data() / kUnreadableName)) << faults::describe(run);
    EXPECT_TRUE(testgame::readText(dir.data() / kUnreadableName) == GetParam().bytes);
    auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
    ASSERT_TRUE(root && root->isDict());
    EXPECT_EQ(faults::countOf(run.err, kUnreadableName), 1u) << run.err;
    EXPECT_EQ(faults::countOf(run.err, GetParam().reason), 1u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Faults, UnreadableStoreFile, ::testing::ValuesIn(kUnreadableStores),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a regular file under the kept name is a kept copy, and none is ever replaced: whatever
// is there already, the unreadable file is kept under the first free name, and the message
// names that one.
TEST(UnreadableStore, IsKeptUnderAFreeNameWhateverIsThere) {
    const struct {
        const char* what;
        std::function<void(const testgame::GameDir&)> plant;  // at kUnreadableName
        const char* keptAs;
    } cases[] = {
        {"nothing", [](const testgame::GameDir&) {}, kUnreadableName},
        {"an older kept copy",
         [](const testgame::GameDir& dir) {
             testgame::writeText(dir.data() / kUnreadableName, "older garbage");
         },
         "SelectedColor.txt.unreadable.1"},
        {"a folder",
         [](const testgame::GameDir& dir) { fs::create_directory(dir.data() / kUnreadableName); },
         "SelectedColor.txt.unreadable.1"},
        {"a dangling link",
         [](const testgame::GameDir& dir) {
             fs::create_symlink("nowhere", dir.data() / kUnreadableName);
         },
         "SelectedColor.txt.unreadable.1"},
        {"a link to a regular file",
         [](const testgame::GameDir& dir) {
             testgame::writeText(dir.path("elsewhere"), "not ours to replace");
             fs::create_symlink(dir.path("elsewhere"), dir.data() / kUnreadableName);
         },
         "SelectedColor.txt.unreadable.1"},
    };
    const std::string corrupt = storeWith(
        "<key>score</key><array><string>5000</string></array><key>playerName</key><array>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testgame::GameDir dir;
        c.plant(dir);
        const auto plantedBefore = faults::folderNames(dir.data());
        testgame::writeText(dir.savedFile(), corrupt);
        faults::FaultRun run = faults::runFaulty(dir, "at 0.5 terminate\n");
        ASSERT_EQ(run.status, 0) << faults::describe(run);
        const fs::path kept = dir.data() / c.keptAs;
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(kept))) << faults::describe(run);
        EXPECT_EQ(testgame::readText(kept), corrupt);
        EXPECT_EQ(faults::countOf(run.err, "kept the old file as " + kept.string()), 1u) << run.err;
        // What was there stays as it was.
        for (const std::string& name : plantedBefore)
            EXPECT_TRUE(fs::exists(fs::symlink_status(dir.data() / name))) << name;
        if (fs::exists(dir.path("elsewhere"))) {
            EXPECT_EQ(testgame::readText(dir.path("elsewhere")), "not ours to replace");
        }
        if (std::string(c.what) == "an older kept copy") {
            EXPECT_EQ(testgame::readText(dir.data() / kUnreadableName), "older garbage");
        }
        auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
        EXPECT_TRUE(root && root->isDict());
    }
}

// A second corruption, a later run: kept beside the first one, which stays.
TEST(UnreadableStore, EachCorruptionKeepsItsOwnCopy) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(), "first garbage");
    ASSERT_EQ(faults::runFaulty(dir, "at 0.5 terminate\n").status, 0);
    testgame::writeText(dir.savedFile(), "second garbage");
    faults::FaultRun run = faults::runFaulty(dir, "at 0.5 terminate\n");
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(testgame::readText(dir.data() / kUnreadableName), "first garbage");
    EXPECT_EQ(testgame::readText(dir.data() / (std::string(kUnreadableName) + ".1")),
              "second garbage");
    EXPECT_EQ(faults::folderNames(dir.data()),
              (std::vector<std::string>{"SelectedColor.txt", kUnreadableName,
                                        std::string(kUnreadableName) + ".1"}));
}

// A file the player cannot read (root reads everything, so the game runs as "nobody").
TEST(UnreadableStore, WithoutReadPermissionItIsKeptAsWell) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(), kOldStore);
    ASSERT_EQ(::chmod(dir.savedFile().c_str(), 0200), 0);
    const uid_t nobody = 65534;
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(dir.data().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(dir.savedFile().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(dir.root().c_str(), nobody, nobody), 0);
    }
    faults::FaultRun run =
        faults::runFaulty(dir, kMenuThenTerminate, faults::FaultOptions().withChildSetUp([nobody] {
            return ::getuid() != 0 || (::setgid(nobody) == 0 && ::setuid(nobody) == 0);
        }));
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(dir.dump("menu.json")["store"]["carcolor"].str(), "red");
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    ::chmod((dir.data() / kUnreadableName).c_str(), 0600);
    EXPECT_EQ(testgame::readText(dir.data() / kUnreadableName), kOldStore);
}

// --- what a file reads as ---------------------------------------------------------------------

// A score or a name of another kind drops its whole row; a volume that reads as infinite is
// no number (0), and the file never holds "inf".
TEST(StoreRead, RowsStayPairsAndAnInfiniteVolumeIsZero) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(),
                        storeWith("<key>slide</key><string>1e999</string>"
                                  "<key>score</key><array><string>100</string><integer>50</integer>"
                                  "<string>20</string><string>10</string></array>"
                                  "<key>playerName</key><array><string>a</string><string>b</string>"
                                  "<string>c</string><real>1</real></array>"));
    faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    const testjson::Json store = dir.dump("menu.json")["store"];
    EXPECT_EQ(store["arrScore"].strings(), (std::vector<std::string>{"100", "20"}));
    EXPECT_EQ(store["arrPlayerName"].strings(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(store["slidevalue"].number(), 0.0);
    auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
    ASSERT_TRUE(root && root->isDict());
    EXPECT_EQ(root->find("slide")->string, "0.000000");
}

// The board ranks and shows only scores as the game writes them (whole numbers of the int
// range in "%d" form), in its own order whatever the file's, and only its five best rows; any
// other row goes with its name. Good rows keep their text through the save.
TEST(StoreRead, TheBoardIsTheFiveBestWrittenScoresRanked) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> rows;  // score, name, in file order
        std::vector<std::string> scores;                        // the board after the launch
        std::vector<std::string> names;
    } cases[] = {
        {"texts that are no written score",
         {{"-5", "minus"},
          {"NaN", "nan"},
          {"30", "thirty"},
          {"1e9", "exp"},
          {" 12", "space"},
          {"0x10", "hex"},
          {"12345678901234567890", "long"},
          {"+3", "plus"},
          {"007", "zeros"},
          {"-0", "minus zero"},
          {"2147483648", "past int"},
          {"2147483647", "int max"},
          {"", "empty"}},
         {"2147483647", "30", "-5"},
         {"int max", "thirty", "minus"}},
        {"more than five, out of order; equal scores keep the file's order",
         {{"10", "a"}, {"70", "b"}, {"30", "c"}, {"70", "d"}, {"5", "e"}, {"90", "f"}, {"20", "g"}},
         {"90", "70", "70", "30", "20"},
         {"f", "b", "d", "c", "g"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string scores, names;
        for (const auto& [score, name] : c.rows) {
            scores += "<string>" + score + "</string>";
            names += "<string>" + name + "</string>";
        }
        testgame::GameDir dir;
        testgame::writeText(dir.savedFile(),
                            storeWith("<key>score</key><array>" + scores +
                                      "</array><key>playerName</key><array>" + names + "</array>"));
        faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
        ASSERT_EQ(run.status, 0) << faults::describe(run);
        const testjson::Json store = dir.dump("menu.json")["store"];
        EXPECT_EQ(store["arrScore"].strings(), c.scores);
        EXPECT_EQ(store["arrPlayerName"].strings(), c.names);
        auto root = platform::parsePlist(testgame::readText(dir.savedFile()));
        ASSERT_TRUE(root && root->isDict());
        std::vector<std::string> saved;
        for (const auto& item : root->find("score")->array) saved.push_back(item.string);
        EXPECT_EQ(saved, c.scores);
    }
}

// Temporary files of saves cut short are removed at the next launch, even one that saves
// nothing; other names are left alone.
TEST(StoreRead, InterruptedSavesAreClearedAtLaunch) {
    testgame::GameDir dir;
    testgame::writeText(dir.savedFile(), kOldStore);
    for (const char* name : {".SelectedColor.txt.Ab12Z9", ".SelectedColor.txt.000000",
                             ".SelectedColor.txt.keep", "notes.txt"}) {
        testgame::writeText(dir.data() / name, "half a save");
    }
    faults::FaultRun run = faults::runFaulty(dir, "at 0.5 kill\n");
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(
        faults::folderNames(dir.data()),
        (std::vector<std::string>{".SelectedColor.txt.keep", "SelectedColor.txt", "notes.txt"}));
    EXPECT_EQ(testgame::readText(dir.savedFile()), kOldStore);
}

// --- where the files land ---------------------------------------------------------------------

// An empty or relative XDG_DATA_HOME counts as unset: the game's folder under HOME, not under
// "/" or the working folder.
TEST(StoreWhere, EmptyOrRelativeDataHomeFallsBackToHome) {
    for (const char* dataHome : {"", "relative/share"}) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=\"") + dataHome + "\"");
        testgame::GameDir dir;
        const fs::path home = dir.path("home");
        fs::create_directories(home);
        faults::FaultRun run = faults::runFaulty(
            dir, "at 0.5 terminate\n",
            faults::FaultOptions()
                .withArgs({"--headless", "--resources", VANTREL_TEST_RESOURCES, "--seed", "1",
                           "--script", dir.path("script.txt").string()})
                .withEnv({{"XDG_DATA_HOME", dataHome}, {"HOME", home.string()}}));
        ASSERT_EQ(run.status, 0) << faults::describe(run);
        EXPECT_TRUE(fs::exists(home / ".local/share/vantrel/vantrel/Documents/SelectedColor.txt"))
            << faults::describe(run);
        EXPECT_FALSE(fs::exists(dir.path("relative")));
    }
}

// A saved file that is a link into another folder (a synced one, say) is saved at its target
// and stays a link.
TEST(StoreWhere, ALinkedFileIsSavedAtItsTarget) {
    testgame::GameDir dir;
    fs::create_directories(dir.path("synced"));
    testgame::writeText(dir.path("synced") / "store.plist", kOldStore);
    fs::create_symlink("../synced/store.plist", dir.savedFile());
    faults::FaultRun run = faults::runFaulty(dir, kMenuThenTerminate);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(dir.dump("menu.json")["store"]["carcolor"].str(), "green");
    EXPECT_TRUE(fs::is_symlink(dir.savedFile()));
    const std::string now = testgame::readText(dir.path("synced") / "store.plist");
    EXPECT_NE(now, kOldStore);
    auto root = platform::parsePlist(now);
    ASSERT_TRUE(root && root->isDict());
    EXPECT_EQ(root->find("slide")->string, "0.300000");
    EXPECT_EQ(faults::folderNames(dir.data()), std::vector<std::string>{"SelectedColor.txt"});
    EXPECT_EQ(faults::folderNames(dir.path("synced")), std::vector<std::string>{"store.plist"});
}

// --- the settings screen saves each change as it is made ---------------------------------------

namespace {

constexpr const char* kOpenSettings = "at 2.5 tap 129 240\n";  // the menu's third button

struct SettingsChange {
    const char* name;
    const char* script;  // after the settings screen is open; the game is killed at 5 s
    const char* key;
    const char* expected;  // the key's value in the file; null: see the test
    bool soundOn = false;  // the store starts with sound on (the slider takes touches)
};

void PrintTo(const SettingsChange& c, std::ostream* os) {
    *os << c.name;
}

const SettingsChange kSettingsChanges[] = {
    {"SoundSwitchTapped", "at 3.0 tap 112 116\n", "sound", "YES"},
    {"VibrationIconTapped", "at 3.0 tap 276 265\n", "vivrate", "YES"},
    {"SliderReleased", "at 3.0 down 40 188\nat 3.1 move 160 188\nat 3.2 up 160 188\n", "slide",
     nullptr, true},
    {"LeftWithNothingChanged", "at 3.0 tap 160 328\n", "sound", nullptr},
};

class SettingsScreenSave : public ::testing::TestWithParam<SettingsChange> {};

}  // namespace

TEST_P(SettingsScreenSave, AKillOnTheScreenLosesNoChange) {
    testgame::GameDir dir;
    // Sound and vibration off, volume 0.3; or sound on and volume 0.3.
    const std::string seed = GetParam().soundOn ? storeWith(
                                                      "<key>sound</key><string>YES</string>"
                                                      "<key>slide</key><string>0.3</string>")
                                                : std::string(kOldStore);
    testgame::writeText(dir.savedFile(), seed);
    faults::FaultRun run = faults::runFaulty(
        dir, std::string(kOpenSettings) + GetParam().script + "at 4.9 dump end.json\nat 5 kill\n");
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    const std::string now = testgame::readText(dir.savedFile());
    if (std::string(GetParam().name) == "LeftWithNothingChanged") {
        EXPECT_EQ(dir.dump("end.json")["scene"].str(), "menu_screen");
        EXPECT_EQ(now, seed) << "leaving with nothing changed wrote the file";
        return;
    }
    auto root = platform::parsePlist(now);
    ASSERT_TRUE(root && root->isDict()) << now;
    const platform::PlistValue* value = root->find(GetParam().key);
    ASSERT_TRUE(value && value->isString()) << now;
    if (GetParam().expected != nullptr) {
        EXPECT_EQ(value->string, GetParam().expected);
    } else {
        // The volume the slider was let go at, as the run ended with it.
        const double shown = dir.dump("end.json")["store"]["slidevalue"].number();
        EXPECT_GT(shown, 0.35);
        EXPECT_NEAR(std::stod(value->string), shown, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsScreenSave, ::testing::ValuesIn(kSettingsChanges),
                         [](const auto& info) { return std::string(info.param.name); });
