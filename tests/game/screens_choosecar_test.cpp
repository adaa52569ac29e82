// The car selection screen, driven through the real binary: what it opens on, paging with
// the arrows, choosing a car (stored, saved and driven by the next race), OK, rapid taps and
// the keyboard.

#include <gtest/gtest.h>

#include <string>

#include "screens_fixture.h"

namespace {

using namespace screens_test;

// The chooser's controls (view points).
constexpr const char* kTapCar = "160 220";
constexpr const char* kTapPrevious = "130 310";
constexpr const char* kTapNext = "190 310";
constexpr const char* kTapOk = "160 433";

std::string openChooser() {
    return openFromMenu(kTapChooseCar);
}

struct CarOnShow {
    std::string image;
    bool previousEnabled;
    bool nextEnabled;
};

void expectCarOnShow(const Json& dump, const CarOnShow& want, const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(dump["scene"].str(), "choosecar");
    EXPECT_EQ(imageOf(viewAt(dump, "UIButton", 65, 150, 190, 140)), want.image);
    const Json& previous = viewAt(dump, "UIButton", 110, 290, 40, 40);
    const Json& next = viewAt(dump, "UIButton", 170, 290, 40, 40);
    EXPECT_EQ(previous["enabled"].boolean(), want.previousEnabled);
    EXPECT_EQ(next["enabled"].boolean(), want.nextEnabled);
    EXPECT_EQ(previous["tag"].number(), 4);
    EXPECT_EQ(next["tag"].number(), 5);
}

TEST(ChooseCarScreen, OpensOnTheRedCarWhateverColourIsStored) {
    for (const char* stored : {"yellow", "green"}) {
        SCOPED_TRACE(stored);
        GameDir dir;
        writeStore(dir, StoredSettings::car(stored));
        auto run = runGame(dir, openChooser() + "after 0.1 dump open.json\n");
        ASSERT_EQ(run.status, 0) << testgame::describe(run);
        const Json dump = dir.dump("open.json");
        expectCarOnShow(dump, {"Red_car.png", false, true}, "opened");
        EXPECT_EQ(dump["store"]["carcolor"].str(), stored);

        // The screen's layout, bottom to top, as the player sees it.
        const Json& root = dump["views"].items()[0];
        ASSERT_EQ(root["children"].size(), 6u);
        EXPECT_EQ(imageOf(root["children"].items()[0]), "menu_blank.png");
        EXPECT_EQ(imageOf(root["children"].items()[1]), "car_stage.png");
        EXPECT_EQ(imageOf(root["children"].items()[2]), "ok_button.png");
        EXPECT_TRUE(hasFrame(root["children"].items()[2], 123, 420, 74, 27));
        EXPECT_EQ(dump["fields"]["arrCar"].strings(),
                  (std::vector<std::string>{"Red_car.png", "Green_car.png", "Yellow_car.png"}));
    }
}

TEST(ChooseCarScreen, ArrowsPageOneCarAtATimeWithoutWrapping) {
    GameDir dir;
    // A tap on a disabled arrow sends nothing.
    const struct {
        const char* tap;
        CarOnShow want;
    } steps[] = {
        {kTapNext, {"Green_car.png", true, true}},    {kTapNext, {"Yellow_car.png", true, false}},
        {kTapNext, {"Yellow_car.png", true, false}},  {kTapPrevious, {"Green_car.png", true, true}},
        {kTapPrevious, {"Red_car.png", false, true}}, {kTapPrevious, {"Red_car.png", false, true}},
    };
    std::string script = openChooser();
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        script += tap(steps[i].tap) + dump("step" + std::to_string(i) + ".json");
    }
    auto run = runGame(dir, script);
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        expectCarOnShow(dir.dump("step" + std::to_string(i) + ".json"), steps[i].want,
                        "step " + std::to_string(i));
    }
}

TEST(ChooseCarScreen, TappingTheGreenCarStoresAndSavesItAndTheNextRaceDrivesIt) {
    GameDir dir;
    writeStore(dir, StoredSettings::car("yellow"));
    // The run ends without the terminate event: only the choice's own save reaches the file.
    auto run =
        runGame(dir, openChooser() + tap(kTapNext) + tap(kTapCar) + dump("menu.json") +
                         "after 0 tap " + kTapPlay + "\n" + dump("race.json") + "after 0 kill\n");
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const Json menu = dir.dump("menu.json");
    expectBackOnMenu(menu);
    EXPECT_EQ(menu["store"]["carcolor"].str(), "green");
    EXPECT_EQ(savedString(dir, "selectedCarColor"), "green");

    const Json race = dir.dump("race.json");
    ASSERT_EQ(race["scene"].str(), "HelloWorld");
    EXPECT_EQ(race["fields"]["ccolor"].str(), "car11.png");
}

TEST(ChooseCarScreen, OkLeavesTheStoredColourAndTheFileAsTheyWere) {
    GameDir dir;
    const std::string before = writeStore(dir, StoredSettings::car("green"));
    auto run = runGame(
        dir, openChooser() + tap(kTapNext) + tap(kTapNext) + tap(kTapOk) + dump("menu.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const Json menu = dir.dump("menu.json");
    expectBackOnMenu(menu);
    EXPECT_EQ(menu["store"]["carcolor"].str(), "green");
    EXPECT_EQ(testgame::readText(dir.savedFile()), before);
}

TEST(ChooseCarScreen, SeveralTapsInOneFrameLeaveAConsistentScreen) {
    GameDir dir;
    // Two nexts in one frame page twice; then OK twice and Escape in one frame: the first
    // way out wins and the others find the screen already gone.
    auto run = runGame(dir, openChooser() + tap(kTapNext) + "after 0 tap " + kTapNext + "\n" +
                                dump("paged.json") + tap(kTapOk) + "after 0 tap " + kTapOk +
                                "\nafter 0 key Escape\n" + dump("menu.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    expectCarOnShow(dir.dump("paged.json"), {"Yellow_car.png", true, false}, "two nexts");
    const Json menu = dir.dump("menu.json");
    expectBackOnMenu(menu);
    EXPECT_EQ(menu["store"]["carcolor"].str(), "red");
}

TEST(ChooseCarScreen, KeyboardAloneChoosesACarOrLeaves) {
    GameDir dir;
    // Right walks the focus ring in screen order (the car, then the enabled next arrow),
    // Return presses the focused control, Escape is OK.
    auto run = runGame(dir, openChooser() +
                                "after 0.1 key Right\n"
                                "after 0.1 key Right\n"
                                "after 0.1 key Return\n"
                                "after 0.1 dump paged.json\n"
                                "after 0.1 key Escape\n"
                                "after 0.1 dump menu.json\n"
                                "after 0 tap " +
                                kTapChooseCar +
                                "\n"
                                "after 0.1 key Right\n"
                                "after 0.1 key Return\n"
                                "after 0.1 dump chosen.json\n");
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    expectCarOnShow(dir.dump("paged.json"), {"Green_car.png", true, true}, "keyboard next");
    const Json menu = dir.dump("menu.json");
    expectBackOnMenu(menu);
    EXPECT_EQ(menu["store"]["carcolor"].str(), "red");
    // Return on the car (the first control in the ring) chooses the red car.
    const Json chosen = dir.dump("chosen.json");
    expectBackOnMenu(chosen);
    EXPECT_EQ(chosen["store"]["carcolor"].str(), "red");
    EXPECT_EQ(savedString(dir, "selectedCarColor"), "red");
}

}  // namespace
