// Keyboard play on the screens: the focus ring walks every screen in reading order, and a
// press with no ring on screen only shows the ring (on the real binary, from the main menu).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about_us.h"
#include "choosecar.h"
#include "how_to.h"
#include "menu_screen.h"
#include "score_screen.h"
#include "screens_app.h"
#include "screens_fixture.h"
#include "setscreen.h"
#include "views/ui_application.h"

namespace {

using namespace screens_test;

struct RingCase {
    const char* name;
    std::shared_ptr<engine::Scene> (*scene)();
    std::vector<platform::Rect> order;  // window frames, as Tab reaches them from nothing
};

const RingCase kRings[] = {
    {"menu_screen",
     &menu_screen::scene,
     {{{22, 77.5f}, {215, 53}},
      {{22, 145.5f}, {215, 53}},
      {{22, 213.5f}, {215, 53}},
      {{22, 281.5f}, {215, 53}},
      {{22, 349.5f}, {215, 53}},
      {{241, 417.5f}, {74, 53}}}},  // the daily race, below and right of the column
    // The previous arrow is off on the first car.
    {"choosecar",
     &choosecar::scene,
     {{{65, 150}, {190, 140}}, {{170, 290}, {40, 40}}, {{123, 420}, {74, 27}}}},
    // Each switch's word, then its icon beside it (the icons sit a few points higher).
    {"setscreen",
     &setscreen::scene,
     {{{25, 105}, {174, 23}},
      {{218, 100}, {32, 32}},
      {{10, 173.5f}, {300, 30}},
      {{25, 250}, {229, 29}},
      {{260, 249}, {32, 32}},
      {{123, 315}, {74, 27}},
      {{25, 395}, {229, 29}},  // the ghost switch, in the race's panel below OK
      {{260, 393}, {32, 32}}}},
    // The board's table has nothing to scroll: the world board's switches, then OK.
    {"score_screen",
     &score_screen::scene,
     {{{2, 190}, {74, 27}}, {{24, 346}, {32, 32}}, {{1.5f, 420}, {74, 27}}}},
    {"how_to", &how_to::scene, {{{0, 50}, {320, 393}}, {{123, 448}, {74, 27}}}},
    {"about_us", &about_us::scene, {{{0, 50}, {320, 393}}, {{123, 448}, {74, 27}}}},
};

using ScreenKeys = LaunchedGame;

TEST_F(ScreenKeys, TabWalksEveryScreenInReadingOrderAndComesBackRound) {
    views::UIWindow& window = *app_->keyWindow();
    for (const RingCase& c : kRings) {
        SCOPED_TRACE(c.name);
        show(c.scene());
        tap(319, 479);  // nothing there: puts any ring away
        std::vector<platform::Rect> walk;
        for (std::size_t i = 0; i <= c.order.size(); ++i) {
            key(platform::Key::Tab);
            const views::UIView* focused = window.focusedView();
            ASSERT_NE(focused, nullptr);
            walk.push_back({focused->originInWindow(), focused->frame().size});
        }
        std::vector<platform::Rect> expected = c.order;
        expected.push_back(c.order.front());
        EXPECT_EQ(walk, expected);
    }
}

// One press on the main menu used to open whatever lay at the centre of the screen.
TEST(ScreenKeysOnTheBinary, APressOnTheMenuShowsTheRingAndTheNextPressesPlay) {
    for (const char* press : {"Space", "Return", "GamepadA"}) {
        SCOPED_TRACE(press);
        GameDir dir;
        const std::string key = std::string("after 0.1 key ") + press + "\n";
        auto run = runGame(dir, std::string(kMenuUp) + " dump menu.json\n" + key +
                                    dump("ring.json") + key + dump("pressed.json"));
        ASSERT_EQ(run.status, 0) << testgame::describe(run);
        EXPECT_EQ(dir.dump("menu.json")["scene"].str(), "menu_screen");
        expectBackOnMenu(dir.dump("ring.json"));
        EXPECT_EQ(dir.dump("pressed.json")["scene"].str(), "HelloWorld");
    }
}

// The race has no control to focus: there Space fires, as a touch would, and Return is
// nothing.
TEST(ScreenKeysOnTheBinary, SpaceFiresInTheRace) {
    GameDir dir;
    auto run = runGame(dir, openFromMenu(kTapPlay) +
                                "at 8 dump before.json\n"
                                "at 8.1 key Space\n" +
                                dump("fired.json") + "after 0.1 key Return\n" + dump("after.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const Json before = dir.dump("before.json");
    ASSERT_EQ(before["scene"].str(), "HelloWorld");
    ASSERT_TRUE(before["touchEnabled"].boolean()) << "the race has started";
    for (const char* name : {"fired.json", "after.json"}) {
        SCOPED_TRACE(name);
        const Json state = dir.dump(name);
        EXPECT_EQ(state["fields"]["bulletred"].number(),
                  before["fields"]["bulletred"].number() - 1);
        EXPECT_EQ(state["fields"]["arrleftbullet"].number(), 1);
    }
}

// Held level, the race is lost by about 11.5 s and the score question follows. Its first
// Enter shows the ring on YES, the answer that keeps the score, and the second posts it:
// two presses never throw a score away.
TEST(ScreenKeysOnTheBinary, TwoEntersOnTheScoreQuestionPostTheScore) {
    GameDir dir;
    auto run =
        runGame(dir, openFromMenu(kTapPlay) +
                         "at 13 dump asked.json\n"
                         "at 13.1 key Return\n" +
                         dump("ring.json") + "after 0.1 key Return\n" + dump("answered.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    auto topTitle = [&](const char* name) {
        const auto alerts = dir.dump(name)["alerts"].items();
        return alerts.empty() ? std::string("-") : alerts.back()["title"].str();
    };
    ASSERT_EQ(topTitle("asked.json"), "Score");
    EXPECT_EQ(topTitle("ring.json"), "Score") << "the first press only shows the ring";
    EXPECT_EQ(topTitle("answered.json"), "Please Enter Your Name");
}

}  // namespace

namespace {

// P pauses a race under way and a click goes on without firing; Pause does the same. Focus
// lost and back leaves the player's pause on, the race frozen where it stopped.
TEST(ScreenKeysOnTheBinary, PAndPausePauseTheRaceUntilTheyOrAClickGoOn) {
    GameDir dir;
    auto run = runGame(dir, openFromMenu(kTapPlay) +
                                "at 8 key P\nat 8.1 dump paused.json\n"
                                "at 9 resign-active\nat 9.5 become-active\nat 10 dump back.json\n"
                                "at 10.1 tap 160 300\nat 10.2 dump click.json\n"
                                "at 10.3 key Pause\nat 10.4 dump pause.json\n"
                                "at 10.5 key Pause\nat 11.5 dump on.json\n");
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const Json paused = dir.dump("paused.json");
    ASSERT_EQ(paused["scene"].str(), "HelloWorld");
    EXPECT_TRUE(paused["paused"].boolean());
    const Json back = dir.dump("back.json");
    EXPECT_TRUE(back["paused"].boolean()) << "focus back does not end the player's pause";
    EXPECT_EQ(back["fields"]["score"].number(), paused["fields"]["score"].number());
    EXPECT_EQ(back["fields"]["locy"].number(), paused["fields"]["locy"].number());
    const Json click = dir.dump("click.json");
    EXPECT_FALSE(click["paused"].boolean());
    EXPECT_EQ(click["fields"]["bulletred"].number(), paused["fields"]["bulletred"].number())
        << "the click that goes on does not fire";
    EXPECT_TRUE(dir.dump("pause.json")["paused"].boolean());
    EXPECT_FALSE(dir.dump("on.json")["paused"].boolean());
}

}  // namespace
