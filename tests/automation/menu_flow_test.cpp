// The main menu on the real binary: what it shows after the launch, where each button leads,
// and that it comes back fresh from every screen.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using testgame::GameDir;
using testgame::runGame;
using testjson::Json;

struct MenuButton {
    float y;
    const char* image;
    const char* highlighted;
    const char* scene;
};

// Top to bottom. The second and third buttons' actions are named the other way round, but
// each still opens the screen its picture shows.
const MenuButton kButtons[] = {
    {77.5f, "play_button.png", "play_hover.png", "HelloWorld"},
    {145.5f, "choosecar.png", "choosecar_hover.png", "choosecar"},
    {213.5f, "settings.png", "settings_hover.png", "setscreen"},
    {281.5f, "howtoplay.png", "howtoplay_active.png", "how_to"},
    {349.5f, "aboutus.png", "aboutus_active.png", "about_us"},
};
// Beside the column's next step down, in the same style: the daily race.
const MenuButton kDaily = {417.5f, "daily.png", "daily_active.png", "daily_screen"};

std::string tapButton(const MenuButton& b) {
    return "tap 129.5 " + std::to_string(b.y + 26.5f);
}

std::vector<float> numbers(const Json& array) {
    std::vector<float> out;
    for (const Json& n : array.items()) out.push_back(static_cast<float>(n.number()));
    return out;
}

// Every image any view in the tree shows (normal or highlighted).
void collectImages(const Json& views, std::set<std::string>& images) {
    for (const Json& v : views.items()) {
        for (const char* key : {"image", "highlightedImage"}) {
            if (v.has(key) && v[key].isString())
                images.insert(v[key].str());
        }
        collectImages(v["children"], images);
    }
}

// The menu as the launch leaves it: the background sprite and the five buttons in order, then
// the daily race's.
void expectMenu(const Json& state) {
    ASSERT_EQ(state["scene"].str(), "menu_screen");
    EXPECT_EQ(state["fields"]["app"].str(), "vantrelAppDelegate");
    EXPECT_EQ(state["fields"]["myview"].str(), "UIView");

    const Json& nodes = state["nodes"];
    ASSERT_EQ(nodes.size(), 1u);
    const Json& layerChildren = nodes[0]["children"];
    ASSERT_EQ(layerChildren.size(), 1u);
    const Json& background = layerChildren[0];
    EXPECT_EQ(background["kind"].str(), "sprite");
    EXPECT_EQ(background["image"].str(), "menu_blank.png");
    EXPECT_EQ(numbers(background["rect"]), (std::vector<float>{0, 0, 320, 480}));
    EXPECT_EQ(numbers(background["pos"]), (std::vector<float>{160, 240}));

    const Json& views = state["views"];
    ASSERT_EQ(views.size(), 1u) << "only myview hangs on the engine's view";
    EXPECT_EQ(views[0]["class"].str(), "UIView");
    EXPECT_EQ(numbers(views[0]["frame"]), (std::vector<float>{0, 0, 320, 480}));
    const Json& buttons = views[0]["children"];
    ASSERT_EQ(buttons.size(), std::size(kButtons) + 1);
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        SCOPED_TRACE(kButtons[i].image);
        EXPECT_EQ(buttons[i]["class"].str(), "UIButton");
        EXPECT_EQ(numbers(buttons[i]["frame"]), (std::vector<float>{22, kButtons[i].y, 215, 53}));
        EXPECT_EQ(buttons[i]["image"].str(), kButtons[i].image);
        EXPECT_EQ(buttons[i]["highlightedImage"].str(), kButtons[i].highlighted);
        EXPECT_TRUE(buttons[i]["enabled"].boolean());
    }
    const Json& daily = buttons[std::size(kButtons)];
    EXPECT_EQ(numbers(daily["frame"]), (std::vector<float>{241, kDaily.y, 74, 53}));
    EXPECT_EQ(daily["image"].str(), kDaily.image);
    EXPECT_EQ(daily["highlightedImage"].str(), kDaily.highlighted);
}

TEST(MenuFlow, TheLaunchShowsTheMenuAfterTheHoldWithTheMusicOn) {
    GameDir dir;
    auto run = runGame(dir, "at 0 dump first.json\nat 2.5 dump later.json\nafter 0 kill\n");
    ASSERT_EQ(run.status, 0) << describe(run);

    const Json first = dir.dump("first.json");
    EXPECT_GE(first["time"].number(), 2.0) << "the first frame comes after the two-second hold";
    EXPECT_EQ(first["frame"].number(), 1);
    expectMenu(first);
    EXPECT_FALSE(first["touchEnabled"].boolean());
    EXPECT_FALSE(first["paused"].boolean());
    EXPECT_EQ(first["audio"]["music"].str(), "game+menu.mp3");
    EXPECT_TRUE(first["audio"]["musicPlaying"].boolean());
    EXPECT_DOUBLE_EQ(first["audio"]["musicVolume"].number(), 0.5);

    // The menu is static and leaves the music alone.
    const Json later = dir.dump("later.json");
    expectMenu(later);
    EXPECT_TRUE(later["audio"]["musicPlaying"].boolean());
    EXPECT_TRUE(later["timers"].items().empty());
    EXPECT_TRUE(later["delayed"].items().empty());
}

TEST(MenuFlow, EachButtonOpensItsScreenWithNoneOfTheMenusViewsLeft) {
    std::set<std::string> menuImages;
    for (const auto& b : kButtons) {
        menuImages.insert(b.image);
        menuImages.insert(b.highlighted);
    }
    for (const MenuButton& button : kButtons) {
        SCOPED_TRACE(button.scene);
        GameDir dir;
        auto run = runGame(dir, "at 2.5 " + tapButton(button) +
                                    "\nafter 0 dump tapped.json\nafter 0.1 dump next.json\n"
                                    "after 0 terminate\n");
        ASSERT_EQ(run.status, 0) << describe(run);

        // Within the tap's own frame the menu's views are already gone (the next screen,
        // built at once, may have added its own); the scene itself changes a frame later.
        const Json tapped = dir.dump("tapped.json");
        EXPECT_EQ(tapped["scene"].str(), "menu_screen");
        EXPECT_TRUE(tapped["fields"]["myview"].isNull());

        const Json next = dir.dump("next.json");
        EXPECT_EQ(next["scene"].str(), button.scene);
        for (const Json* state : {&tapped, &next}) {
            std::set<std::string> shown;
            collectImages((*state)["views"], shown);
            for (const std::string& image : shown) {
                EXPECT_EQ(menuImages.count(image), 0u) << image << " is still showing";
            }
        }
        EXPECT_TRUE(next["audio"]["musicPlaying"].boolean()) << "the menu leaves the music on";
    }
}

TEST(MenuFlow, TheDailyButtonOpensTheDailyRaceAndItsOkComesBack) {
    GameDir dir;
    auto run = runGame(dir,
                       "at 2.5 tap 278 444\nafter 0.1 dump daily.json\n"
                       "after 0 key Escape\nafter 0.1 dump back.json\nafter 0 kill\n");
    ASSERT_EQ(run.status, 0) << describe(run);
    EXPECT_EQ(dir.dump("daily.json")["scene"].str(), kDaily.scene);
    expectMenu(dir.dump("back.json"));
}

TEST(MenuFlow, EveryScreenReturnsToAFreshMenuWhoseButtonsWork) {
    // Car selection, settings, how to and about, each left with Escape (their back key);
    // after the last, the menu's second button works again.
    std::string script;
    int n = 0;
    for (std::size_t i = 1; i < std::size(kButtons); ++i) {
        script += "at " + std::to_string(2.5 + n) + " " + tapButton(kButtons[i]) + "\n";
        script += "after 0.2 dump on" + std::to_string(i) + ".json\n";
        script += "after 0 key Escape\n";
        script += "after 0.2 dump back" + std::to_string(i) + ".json\n";
        ++n;
    }
    script += "after 0 " + tapButton(kButtons[1]) + "\nafter 0.2 dump again.json\nafter 0 kill\n";

    GameDir dir;
    auto run = runGame(dir, script);
    ASSERT_EQ(run.status, 0) << describe(run);
    for (std::size_t i = 1; i < std::size(kButtons); ++i) {
        SCOPED_TRACE(kButtons[i].scene);
        EXPECT_EQ(dir.dump("on" + std::to_string(i) + ".json")["scene"].str(), kButtons[i].scene);
        expectMenu(dir.dump("back" + std::to_string(i) + ".json"));
    }
    EXPECT_EQ(dir.dump("again.json")["scene"].str(), "choosecar");
}

// A menu button and, in the same frame, the next screen's own way out: the screen built by
// the tap is left again before it ever ran, and a fresh menu is all that remains.
TEST(MenuFlow, AScreenLeftInTheFrameThatOpenedItLeavesOnlyAFreshMenu) {
    const struct {
        const char* what;
        std::size_t button;
        const char* wayOut;
    } cases[] = {
        {"car selection, Escape", 1, "key Escape"}, {"car selection, its OK", 1, "tap 160 433"},
        {"settings, its OK", 2, "tap 160 328"},     {"settings, GamepadB", 2, "key GamepadB"},
        {"how to, its OK", 3, "tap 160 461"},       {"about, Escape", 4, "key Escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        auto run = runGame(dir, "at 2.5 " + tapButton(kButtons[c.button]) + "\nafter 0 " +
                                    c.wayOut + "\nafter 0.1 dump menu.json\nafter 0 kill\n");
        ASSERT_EQ(run.status, 0) << describe(run);
        const Json menu = dir.dump("menu.json");
        expectMenu(menu);
        EXPECT_TRUE(menu["audio"]["musicPlaying"].boolean());
    }

    // The race takes no Escape: it opens and stays.
    GameDir dir;
    auto run = runGame(dir, "at 2.5 " + tapButton(kButtons[0]) +
                                "\nafter 0 key Escape\nafter 0.1 dump race.json\nafter 0 kill\n");
    ASSERT_EQ(run.status, 0) << describe(run);
    EXPECT_EQ(dir.dump("race.json")["scene"].str(), "HelloWorld");
}

TEST(MenuFlow, HoldingShowsTheHighlightAndReleasingOutsideDoesNothing) {
    GameDir dir;
    const std::string playY = std::to_string(kButtons[0].y + 26.5f);
    auto run = runGame(dir,
                       "at 2.5 screenshot before.png\n"
                       "after 0.1 down 129.5 " +
                           playY +
                           "\n"
                           "after 0.1 screenshot held.png\n"
                           "after 0.1 move 300 10\n"
                           "after 0 up 300 10\n"
                           "after 0.1 screenshot after.png\n"
                           "after 0 key Escape\n"
                           "after 0.1 dump after.json\n"
                           "after 0 " +
                           tapButton(kButtons[0]) +
                           "\n"
                           "after 0.1 dump play.json\nafter 0 kill\n");
    ASSERT_EQ(run.status, 0) << describe(run);

    // The pictures are encoded the same way each time, so equal screens give equal files.
    const std::string before = testgame::readText(dir.path("before.png"));
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(testgame::readText(dir.path("held.png")) != before) << "no highlighted picture";
    EXPECT_TRUE(testgame::readText(dir.path("after.png")) == before) << "still highlighted";

    // Neither the release outside nor Escape left the menu; the button still works.
    expectMenu(dir.dump("after.json"));
    EXPECT_EQ(dir.dump("play.json")["scene"].str(), "HelloWorld");
}

}  // namespace
