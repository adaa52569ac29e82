// Two copies of the game on one saved file: a copy opened earlier and closed later keeps what
// the other recorded meanwhile, on the real binary.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faults/fault_run.h"
#include "platform/plist.h"
#include "support/run_game.h"

namespace {

constexpr const char* kSeedStore = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>selectedCarColor</key><string>green</string>
 <key>vivrate</key><string>YES</string>
 <key>sound</key><string>NO</string>
 <key>slide</key><string>0.500000</string>
 <key>score</key><array><string>9000</string></array>
 <key>playerName</key><array><string>Old</string></array>
</dict></plist>
)";

// The menu's car chooser (it opens on the red car), two cars on, then the yellow car itself,
// which chooses it and saves.
constexpr const char* kChooseYellow =
    "at 2.5 tap 129 170\nat 3.0 tap 190 310\nat 3.3 tap 190 310\nat 3.6 tap 160 220\n"
    "at 4.0 kill\n";

// Held level the race is lost by about 13.4 s; the score question, OK with no name, the
// question again, the name, and OK save it.
constexpr const char* kRaceAndName =
    "at 2.5 tap 120 104\n"
    "at 13.5 tap 160 400\n"
    "at 13.6 tap 160 20\n"
    "at 14.1 alert-button 0\n"
    "at 14.3 alert-button 0\n"
    "at 14.5 alert-button 0\n"
    "at 14.6 alert-button 0\n"
    "at 14.7 text Ann Lee\n"
    "at 14.8 key Return\n"
    "at 15.0 alert-button 0\n"
    "at 15.5 kill\n";

std::vector<std::string> stringsOf(const platform::PlistValue& root, const char* key) {
    std::vector<std::string> out;
    if (const platform::PlistValue* v = root.find(key))
        for (const auto& item : v->array) out.push_back(item.string);
    return out;
}

std::string stringOf(const platform::PlistValue& root, const char* key) {
    const platform::PlistValue* v = root.find(key);
    return v != nullptr ? v->string : "";
}

}  // namespace

TEST(StoreSharing, ACopyClosedLaterKeepsWhatTheOtherSavedMeanwhile) {
    testgame::GameDir first;  // its data folder is the one both copies use
    testgame::writeText(first.savedFile(), kSeedStore);
    const faults::Rendezvous loaded(first.path("loaded.fifo"));
    const faults::Rendezvous hold(first.path("hold.fifo"));
    const pid_t earlier =
        faults::startFaulty(first, "at 2.1 screenshot " + loaded.name() + "\nat 2.2 screenshot " +
                                       hold.name() + "\nat 2.3 terminate\n");
    ASSERT_TRUE(loaded.pass()) << faults::describe(faults::finishFaulty(first, earlier, 5));

    // While the first copy runs, a second one chooses the car, a third records a score.
    for (const char* script : {kChooseYellow, kRaceAndName}) {
        testgame::GameDir other;
        std::vector<std::string> args = faults::standardArgs(other);
        args[2] = first.data().string();
        const faults::FaultRun run =
            faults::runFaulty(other, script, faults::FaultOptions().withArgs(args));
        ASSERT_EQ(run.status, 0) << faults::describe(run);
    }
    auto between = platform::parsePlist(testgame::readText(first.savedFile()));
    ASSERT_TRUE(between && between->isDict());
    ASSERT_EQ(stringsOf(*between, "playerName"), (std::vector<std::string>{"Old", "Ann Lee"}));
    const std::vector<std::string> scores = stringsOf(*between, "score");

    ASSERT_TRUE(hold.pass());
    const faults::FaultRun closing = faults::finishFaulty(first, earlier, 60);
    ASSERT_EQ(closing.status, 0) << faults::describe(closing);

    auto root = platform::parsePlist(testgame::readText(first.savedFile()));
    ASSERT_TRUE(root && root->isDict());
    EXPECT_EQ(stringsOf(*root, "playerName"), (std::vector<std::string>{"Old", "Ann Lee"}));
    EXPECT_EQ(stringsOf(*root, "score"), scores);
    EXPECT_EQ(stringOf(*root, "selectedCarColor"), "yellow");  // the second copy's choice
    EXPECT_EQ(stringOf(*root, "sound"), "NO");
}
