// A long race: half an hour of virtual time, sixty level changes, until the roadside scroll
// and the traffic spawner run faster than once a frame. Memory must stay flat apart from the
// explosions that crashes leave in the layer, and nothing may outlive the scene once it is left.
// (The sanitizer build's leak checker catches leaks this does not see.)

#include <gtest/gtest.h>

#include <memory>

#include "HelloWorldScene.h"
#include "menu_screen.h"
#include "support/race_fixture.h"

namespace {

using vantrel::test::RaceFixture;

class RaceEndurance : public RaceFixture {};

struct Census {
    std::size_t children = 0;  // of the layer, explosions left out
    std::size_t emitters = 0;
    std::size_t tracked = 0;  // sprites in the layer's lists
    std::size_t timers = 0;   // of the layer
    std::size_t delayed = 0;  // of the layer
    std::size_t actions = 0;
};

Census census(const HelloWorld& race, engine::Director& director) {
    Census c;
    for (const auto& child : race.children()) {
        if (child->kind() == engine::Node::Kind::Emitter) {
            ++c.emitters;
        } else {
            ++c.children;
        }
    }
    c.tracked = race.arrSubSprites.size() + race.lefttreeno.size() + race.righttreeno.size() +
                race.arrleftbullet.size() + race.arrrightbullet.size();
    c.timers = director.scheduler().timersFor(&race).size();
    c.delayed = director.scheduler().delayedFor(&race).size();
    c.actions = director.actionManager().count();
    return c;
}

TEST_F(RaceEndurance, HalfAnHourKeepsMemoryFlatAndLeavingFreesTheRace) {
    HelloWorld& race = newRace();
    stepSeconds(4.1);  // the countdown
    ASSERT_TRUE(race.isTouchEnabled());
    // Lives without end and a tank that is refilled: the race never ends by itself. The car is
    // held in the middle of the road and shoots now and then.
    race.dcount = -1000000;
    std::weak_ptr<engine::Node> layer = race.shared_from_this();

    std::vector<Census> samples;
    const int minute = 60 * 60;
    for (int frame = 1; frame <= 30 * minute; ++frame) {
        race.firstcarpos = false;
        race.locy = 160;
        race.acc = 0;
        race.fulered = 100;
        if (frame % 97 == 0)
            touchAt(race, 160, 200);
        stepFrame();
        ASSERT_TRUE(race.balleater) << "frame " << frame;
        if (frame % (10 * minute) == 0)
            samples.push_back(census(race, director()));
    }
    EXPECT_EQ(race.levelup, 61);
    EXPECT_LT(race.minterval, 1.0f / 60);
    EXPECT_LT(race.cintarval, 1.0f / 60);

    ASSERT_EQ(samples.size(), 3u);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        SCOPED_TRACE(testing::Message() << (i + 1) * 10 << " minutes against 10");
        // Everything but the explosions is bounded by what a few frames put on the road.
        EXPECT_LE(samples[i].children, samples[0].children + 40);
        EXPECT_LE(samples[i].tracked, samples[0].tracked + 40);
        EXPECT_LE(samples[i].timers, 11u);  // the race's ten and the shield's blink
        EXPECT_LE(samples[i].delayed, 8u);
        EXPECT_LE(samples[i].actions, samples[0].actions + 40);
    }
    EXPECT_LT(samples.back().children, 200u);

    // Leaving the race frees the layer with everything it made.
    director().replaceScene(menu_screen::scene());
    stepFrame();
    EXPECT_TRUE(layer.expired());
    const std::size_t timersInMenu = director().scheduler().timerCount();
    const std::size_t actionsInMenu = director().actionManager().count();
    stepFrames(10);
    EXPECT_EQ(director().scheduler().timerCount(), timersInMenu);
    EXPECT_EQ(director().scheduler().delayedCount(), 0u);
    EXPECT_EQ(director().actionManager().count(), actionsInMenu);
}

}  // namespace
