// The race's rules, in-process: the layer in a real headless application, its operations
// called in a chosen order, its random numbers scripted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "HelloWorldScene.h"
#include "engine/particle_sun.h"
#include "support/race_fixture.h"

namespace {

using vantrel::test::RaceFixture;

// Fixture for tests that drive the race layer one operation at a time. A helper scripts the random
// numbers, launches a sprite through the race's own operation, strips its actions and puts it at
// an exact point, so that a following tick(0) tests contacts without any movement. Place the car
// before the obstacles: carAt runs a tick itself, and that tick would already count a crash with
// whatever lies on the car. The remaining helpers read back what the layer and the scheduler hold
// for this race.
class RaceRules : public RaceFixture {
protected:
    // A traffic car launched by addTarget (left band, first image, x = 72 + offset), then held
    // still at the given point.
    HelloWorld::SpritePtr trafficAt(HelloWorld& race, platform::Point at) {
        // addTarget draws the band, the image and the x offset, in that order. Three zeros
        // therefore give the left band, image slot 0 and x = 72 + 0; without a script the launched
        // car would differ from run to run.
        scriptRandom(race, {0, 0, 0});
        race.addTarget();
        auto car = race.arrSubSprites.back();
        // Without its slide the car stays put while a test steps time, as the shield test needs
        // for more than eight seconds.
        car->stopAllActions();
        car->setPosition(at);
        return car;
    }
    // The left tyre of a scroll step, held still at the given point; the right one is moved
    // out of the way.
    HelloWorld::SpritePtr tyreAt(HelloWorld& race, platform::Point at) {
        scriptRandom(race, {0, 0, 0});
        race.movesides();
        // One scroll step appends two strips to lefttreeno, the left one first and the right one
        // second, so the newest pair sits at n - 2 and n - 1. Counting from the end keeps this
        // right when earlier steps have left strips in the list.
        const std::size_t n = race.lefttreeno.size();
        auto left = race.lefttreeno[n - 2];
        auto right = race.lefttreeno[n - 1];
        for (auto& s : {left, right}) s->stopAllActions();
        left->setPosition(at);
        right->setPosition({kW - 22.5f, 2000});
        return left;
    }
    // The car placed at x (the start hold over), unshielded.
    void carAt(HelloWorld& race, float x) {
        // The hold has to end first, because during it the car is drawn at x 160 whatever locy
        // says. shildthere reads the opposite way to its name: true means that the plain car is
        // shown.
        race.firstcarpos = false;
        race.shildthere = true;
        race.locy = x;
        race.acc = 0;
        // A tick of zero seconds adds acc * 0 to locy, so the car is drawn at x itself, within the
        // edge limits. The road check runs too: an x of 30 brings up the "Come on Road" label and
        // its delayed call.
        race.tick(0);
    }
    static const engine::ParticleSun* lastEmitter(const engine::Node& layer) {
        // The loop does not stop at the first match, so the result is the last emitter among the
        // children; after two explosions this is the later one. It is null when the layer has
        // none, which callers check before reading it.
        const engine::ParticleSun* found = nullptr;
        for (const auto& child : layer.children())
            if (auto* sun = dynamic_cast<const engine::ParticleSun*>(child.get()))
                found = sun;
        return found;
    }
    bool hasDelayed(HelloWorld& race, const std::string& selector) {
        for (const auto& d : director().scheduler().delayedFor(&race))
            if (d.selector == selector)
                return true;
        return false;
    }
    // The names come in the scheduler's order, in which a newly scheduled timer stands last. Tests
    // rely on this when they read back() to see what was started most recently.
    std::vector<std::string> timers(HelloWorld& race) {
        std::vector<std::string> names;
        for (const auto& t : director().scheduler().timersFor(&race)) names.push_back(t.selector);
        return names;
    }
};

// --- timers and delayed calls -----------------------------------------------------------------

TEST_F(RaceRules, ANameTheRaceDoesNotKnowStopsADebugBuildAndSchedulesNothing) {
    // The threadsafe style runs the test binary anew for the child process. A plain fork would
    // copy the calling thread alone, and the child could hang on a lock held by a thread that does
    // not exist there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the application runs threads
    HelloWorld& race = quietRace();
    // EXPECT_DEBUG_DEATH runs the statement in a child process in a debug build, but directly in
    // this process when NDEBUG is defined. The checks for empty lists further down therefore mean
    // most in a release build, where the four calls have really been made on this race.
    EXPECT_DEBUG_DEATH(race.startTimer("addTraget"), "no timer of this name");
    EXPECT_DEBUG_DEATH(race.stopTimer("movside"), "no timer of this name");
    EXPECT_DEBUG_DEATH(race.later("nofuellb4", 1.0), "no delayed operation of this name");
    EXPECT_DEBUG_DEATH(race.cancelLater("cstrat"), "no delayed operation of this name");
    // A release build goes on without them.
    EXPECT_TRUE(timers(race).empty());
    EXPECT_TRUE(director().scheduler().delayedFor(&race).empty());
    // The names it knows work as before, with the pace a level has set.
    race.cintarval = 1.75f;
    race.startTimer("addTarget");
    race.later("nofuellb2", 0.5);
    ASSERT_EQ(director().scheduler().timersFor(&race).size(), 1u);
    // startTimer is given a name alone, so the interval must come from the race's current
    // cintarval. 1.75 has an exact float value, which lets the comparison with the scheduler's
    // double be exact.
    EXPECT_EQ(director().scheduler().timersFor(&race).front().interval, 1.75);
    EXPECT_TRUE(hasDelayed(race, "nofuellb2"));
    race.stopTimer("addTarget");
    race.cancelLater("nofuellb2");
    EXPECT_TRUE(timers(race).empty());
    EXPECT_FALSE(hasDelayed(race, "nofuellb2"));
}

// --- steering ------------------------------------------------------------------------------

TEST_F(RaceRules, TiltFilterMovesNinetyPercentTowardFiveHundredTimesTheTilt) {
    HelloWorld& race = quietRace();
    // Each reading computes acc = 0.1 * acc + 0.9 * 500 * tilt. With a tilt of 0.2 the target is
    // 100: from 0 the first reading gives 90, the second 9 + 90 = 99, and the remaining distance
    // shrinks tenfold each time. The later tilt of -0.1 gives 0.1 * 100 - 45 = -35.
    race.acc = 0;
    race.accelerometerDidAccelerate({0.2, 0, -1});
    EXPECT_FLOAT_EQ(race.acc, 90.0f);
    race.accelerometerDidAccelerate({0.2, 0, -1});
    EXPECT_FLOAT_EQ(race.acc, 99.0f);
    for (int i = 0; i < 20; ++i) race.accelerometerDidAccelerate({0.2, 0, -1});
    EXPECT_NEAR(race.acc, 100.0f, 1e-3);
    race.accelerometerDidAccelerate({-0.1, 0, -1});
    EXPECT_NEAR(race.acc, 10.0f - 45.0f, 1e-3);
}

// With acc at 0 the tick leaves locy alone, so each row isolates how a position is drawn. The
// limits change drawnX, not the steering value: locy -5000 is drawn at 20. The road lies strictly
// between 55 and 265, so 55 is off it and 55.5 is on it.
TEST_F(RaceRules, CarPlacementClampsTheDrawnPositionAndChecksTheRoad) {
    struct Case {
        bool hold;
        bool unshielded;
        float locy;
        float drawnX;
        const char* image;
        bool holdAfter;
        // Compared with fuleonce, the flag that sets the fuel burnt per gauge update: one unit
        // while it is true, two while it is false.
        bool onRoad;
    };
    const std::vector<Case> cases = {
        // The start hold keeps the car in the middle and on the road ...
        {true, true, 0, 160, "car1.png", true, true},
        {true, true, 160, 160, "car1.png", true, true},
        // ... until locy passes 160: that frame draws the car at locy, without the limits.
        {true, true, 400, 400, "car1.png", false, false},
        // Unshielded: x 20 at and below 16, w - 20 at and above w - 16.
        {false, true, -5000, 20, "car1.png", false, false},
        {false, true, 16, 20, "car1.png", false, false},
        {false, true, 16.5f, 16.5f, "car1.png", false, false},
        {false, true, 55, 55, "car1.png", false, false},
        {false, true, 55.5f, 55.5f, "car1.png", false, true},
        {false, true, 264.5f, 264.5f, "car1.png", false, true},
        {false, true, 265, 265, "car1.png", false, false},
        {false, true, 303.5f, 303.5f, "car1.png", false, false},
        {false, true, 304, 300, "car1.png", false, false},
        // Shielded: the bigger image, limits 16 and w - 16.
        {false, false, 16, 16, "shield_car3.png", false, false},
        {false, false, -1, 16, "shield_car3.png", false, false},
        {false, false, 200, 200, "shield_car3.png", false, true},
        {false, false, 304, 304, "shield_car3.png", false, false},
        {false, false, 900, 304, "shield_car3.png", false, false},
    };
    HelloWorld& race = quietRace();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hold " << c.hold << " unshielded " << c.unshielded << " locy " << c.locy);
        race.firstcarpos = c.hold;
        race.shildthere = c.unshielded;
        race.locy = c.locy;
        race.acc = 0;
        race.tick(1.0f / 60);
        ASSERT_TRUE(race.mainCar);
        EXPECT_EQ(race.mainCar->position(), (platform::Point{c.drawnX, 60}));
        EXPECT_EQ(race.mainCar->imageName(), c.image);
        // The || binds tighter than the ?:, so this reads (unshielded or hold) ? 40 : 50. The
        // plain picture is 40 points wide and the shielded one 50, which is also why their edge
        // limits differ.
        EXPECT_EQ(race.mainCar->contentSize().width, c.unshielded || c.hold ? 40 : 50);
        EXPECT_EQ(race.firstcarpos, c.holdAfter);
        EXPECT_EQ(race.fuleonce, c.onRoad);
        EXPECT_TRUE(hasChild(race, race.mainCar.get()));
    }
}

// locy grows by acc * dt without bounds; the edge limit applies to the drawn car alone. Here 120
// ticks of 1/60 s at -500 take it from 100 to -900. A player who kept steering into the edge must
// first steer all of that back: +500 for 1 s reaches -400, still drawn at 20, and another 0.9 s
// reaches 50.
TEST_F(RaceRules, SteeringIntegratesAndIsNeverLimited) {
    HelloWorld& race = quietRace();
    race.firstcarpos = false;
    race.locy = 100;
    race.acc = -500;
    for (int i = 0; i < 120; ++i) race.tick(1.0f / 60);
    EXPECT_NEAR(race.locy, -900, 0.01);
    EXPECT_EQ(race.mainCar->position().x, 20);
    race.acc = 500;
    race.tick(1.0f);  // back to -400: still at the edge
    EXPECT_EQ(race.mainCar->position().x, 20);
    race.tick(0.9f);  // 50: now free of the edge
    EXPECT_NEAR(race.mainCar->position().x, 50, 0.01);
}

TEST_F(RaceRules, StartHoldEndsByTheBypassesWhenHeldLevel) {
    HelloWorld& race = newRace();
    // startf is called by hand here, so the countdown's timer is taken away first and the time
    // stepped afterwards counts from that call.
    race.unschedule("hoadingchanged");
    race.startf();
    race.locy = 61;
    race.acc1stbypass();  // below 61.5: nothing
    EXPECT_TRUE(race.firstcarpos);
    // startf leaves acc1stbypass as the last timer. It keeps polling until locy reaches 61.5, then
    // removes itself, which makes tick the last one.
    EXPECT_EQ(timers(race).back(), "acc1stbypass");
    race.locy = 61.5f;
    race.acc1stbypass();
    EXPECT_FALSE(race.firstcarpos);
    EXPECT_EQ(timers(race).back(), "tick");  // it unscheduled itself

    // Held level through the first second: acc2ndbypass ends the hold and the car moves from
    // the middle to the left edge, off the road.
    HelloWorld& level = newRace();
    level.unschedule("hoadingchanged");
    level.startf();
    // Without any tilt locy never reaches 61.5, so the polling cannot end the hold and the
    // one-second fallback has to. The two steps, to 0.95 s and then to 1.05 s, enclose that
    // moment. The jump from 160 to 20 follows from locy, which the hold had been hiding.
    stepSeconds(0.95);
    EXPECT_TRUE(level.firstcarpos);
    EXPECT_EQ(level.mainCar->position().x, 160);
    EXPECT_TRUE(level.fuleonce);
    stepSeconds(0.1);
    EXPECT_FALSE(level.firstcarpos);
    EXPECT_EQ(level.mainCar->position().x, 20);
    EXPECT_FALSE(level.fuleonce);
    ASSERT_TRUE(level.noflb);
    EXPECT_EQ(level.noflb->string(), "Come on Road");
    EXPECT_EQ(level.noflb->position(), (platform::Point{160, 340}));
}

// The quiet race has no tick timer, so stepping time moves the delayed calls while tick(0) is the
// one moment at which a label can appear. The label lives for a second; then bfuellb stays false
// for another second and blocks a new one even though the car is still off the road.
TEST_F(RaceRules, ComeOnRoadBlinksOneSecondOnOneSecondOff) {
    HelloWorld& race = quietRace();
    race.firstcarpos = false;
    race.locy = 30;
    race.tick(0);
    ASSERT_TRUE(race.noflb);
    // Holding the first label keeps its object alive, so a replacement could not turn up at the
    // same address and pass the equality check below.
    const HelloWorld::LabelPtr first = race.noflb;
    stepSeconds(0.5);
    race.tick(0);
    EXPECT_EQ(race.noflb, first);  // one at a time
    stepSeconds(0.55);             // nofuellb1 took it away
    race.tick(0);
    EXPECT_FALSE(race.noflb);
    EXPECT_FALSE(race.bfuellb);
    stepSeconds(1.0);  // nofuellb2 re-armed the slot
    race.tick(0);
    ASSERT_TRUE(race.noflb);
    EXPECT_EQ(race.noflb->string(), "Come on Road");
}

// --- traffic and pick-ups ------------------------------------------------------------------

TEST_F(RaceRules, TrafficBandImageAndPositionComeFromThreeDraws) {
    // The parity of the first draw picks the band: even is left, odd is right. The second draw
    // modulo 10 picks the image slot, so 19 means slot 9. The third is taken modulo 62 and added
    // to 72 on the left, or modulo 57 and added to 187 on the right: 61 gives 133 and 56 gives
    // 243. The draw 0xFFFFFFFF has to count as odd and positive, which a signed remainder would
    // spoil.
    struct Case {
        std::vector<std::uint32_t> draws;
        const char* image;
        int x;
        float secondsPerRoad;  // the slide time of the band
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, "car2.png", 72, 12},
        {{2, 9, 61}, "car11.png", 133, 12},
        {{4, 3, 62}, "car5.png", 72, 12},  // 62 mod 62
        {{1, 4, 0}, "car6.png", 187, 10},
        {{3, 19, 56}, "car11.png", 243, 10},
        {{0xFFFFFFFFu, 10, 57}, "car2.png", 187, 10},  // 57 mod 57
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        HelloWorld& race = quietRace();
        scriptRandom(race, c.draws);
        race.addTarget();
        EXPECT_EQ(randomNumbersLeft(), 0u);
        ASSERT_EQ(race.arrSubSprites.size(), 1u);
        const auto car = race.arrSubSprites.front();
        EXPECT_EQ(car->imageName(), c.image);
        EXPECT_EQ(car->position(), (platform::Point{float(c.x), 427.5f}));
        // carx remembers the x of the last traffic car; the pick-ups measure their distance from
        // it.
        EXPECT_EQ(race.carx, c.x);
        stepSeconds(1.0);
        // The speed is measured between two moments of the slide, so the launch itself does not
        // affect the figure. The 527.5 points of the slide take 12 s on the left, about 44 points
        // a second, and 10 s on the right, 52.75 points a second.
        const float y = car->position().y;
        stepSeconds(1.0);
        EXPECT_NEAR(y - car->position().y, 527.5f / c.secondsPerRoad, 0.01);
        EXPECT_EQ(car->position().x, c.x);
    }
}

// One draw fixes the band by its parity, starting at 77 or 187; then offsets are drawn until the
// place is more than 20 points from carx. With a car at 100 the offsets 3 and 43 give 80 and 120,
// each exactly 20 away and refused, and 2 gives 79, which is taken. Only the offset is drawn
// again, never the band.
TEST_F(RaceRules, PickUpsKeepTheirBandAndStayAwayFromTheLastCar) {
    enum Kind { Fuel, Bullets, Shield };
    struct Case {
        Kind kind;
        int carx;
        std::vector<std::uint32_t> draws;
        int x;
    };
    const std::vector<Case> cases = {
        {Fuel, 0, {0, 0}, 77},  // before the first car every place is allowed
        {Fuel, 0, {1, 56}, 243},
        {Bullets, 100, {0, 3, 43, 2}, 79},  // 80 and 120 are too close, 79 is not
        {Shield, 100, {0, 44}, 121},
        {Fuel, 100, {0, 56}, 133},
        {Bullets, 100, {1, 0}, 187},  // the right band is clear of a car at 100
        {Shield, 77, {0, 0, 20, 21}, 98},
        {Fuel, 200, {1, 0, 33, 56}, 243},  // the band stays right although 187 .. 220 are out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "carx " << c.carx << " x " << c.x);
        HelloWorld& race = quietRace();
        race.carx = c.carx;
        scriptRandom(race, c.draws);
        HelloWorld::SpritePtr sprite;
        bool flag = false;
        float y = 427.5f;
        switch (c.kind) {
            case Fuel:
                race.fuleadded();
                sprite = race.fuleicon;
                flag = race.fulethere;
                break;
            case Bullets:
                race.bulletadded();
                sprite = race.bulleton;
                flag = race.bulletthere;
                y = 427;
                break;
            case Shield:
                race.shildadded();
                sprite = race.shild;
                flag = race.shildpresent;
                break;
        }
        // An empty script proves that the refused offsets were really drawn. A race that stopped
        // too early would leave numbers over.
        EXPECT_EQ(randomNumbersLeft(), 0u);
        ASSERT_TRUE(sprite);
        EXPECT_TRUE(flag);
        EXPECT_EQ(sprite->position(), (platform::Point{float(c.x), y}));
    }
}

TEST_F(RaceRules, AnUncollectedPickUpLeavesAfterItsSlide) {
    HelloWorld& race = quietRace();
    scriptRandom(race, {0, 10});
    race.fuleadded();
    // This reference outlives the race's own field, so the sprite can still be asked for its
    // parent once the race has let go of it.
    const HelloWorld::SpritePtr can = race.fuleicon;
    // At 60 frames a second, 77 frames are about 1.28 s and 79 about 1.32 s. The slide's end lies
    // between them, with a frame of room for rounding on either side.
    stepFrames(77);
    EXPECT_TRUE(race.fulethere);
    EXPECT_TRUE(hasChild(race, can.get()));
    stepFrames(2);
    EXPECT_FALSE(race.fulethere);
    EXPECT_FALSE(race.fuleicon);
    EXPECT_EQ(can->parent(), nullptr);
}

// --- contacts in the frame ---------------------------------------------------------------------

TEST_F(RaceRules, TwoBulletsOnOneCarScoreOnceAndTheSecondFliesOn) {
    // The first bullet in the list takes the car out of arrSubSprites, so the second finds nothing
    // to hit although it lies on the same point. The car is worth 50 once, and one bullet alone is
    // spent.
    HelloWorld& race = quietRace();
    auto car = trafficAt(race, {100, 300});
    race.touchbypass();
    race.touchbypass();
    ASSERT_EQ(race.arrrightbullet.size(), 2u);
    // The bullets keep their actions, but nothing steps time before the tick, so they are still at
    // this point when contacts are tested. The left bullets remain near the gun, far from the car
    // at y 300.
    for (auto& bullet : race.arrrightbullet) bullet->setPosition({100, 300});
    const auto second = race.arrrightbullet[1];
    race.tick(0);
    EXPECT_TRUE(race.arrSubSprites.empty());
    EXPECT_EQ(car->parent(), nullptr);
    EXPECT_EQ(race.score, 50);
    EXPECT_EQ(race.strscore, "50");
    EXPECT_EQ(race.lbscore->string(), "50");  // in the same frame
    ASSERT_EQ(race.arrrightbullet.size(), 1u);
    EXPECT_EQ(race.arrrightbullet.front(), second);
    EXPECT_TRUE(hasChild(race, second.get()));
    EXPECT_EQ(race.arrleftbullet.size(), 2u);
    const auto* sun = lastEmitter(race);
    ASSERT_NE(sun, nullptr);
    // The end size tells the explosions apart: 8 for a car that was shot, 35 for a crash and 3 for
    // a collected bullet box.
    EXPECT_EQ(sun->endSize(), 8.0f);
    EXPECT_EQ(sun->position(), (platform::Point{100, 300}));
}

TEST_F(RaceRules, BulletsOfASideAreTestedOnlyWhileItsFlagIsSet) {
    HelloWorld& race = quietRace();
    auto car = trafficAt(race, {100, 300});
    race.touchbypass();
    race.arrleftbullet.front()->setPosition({100, 300});
    race.lprojthere = false;  // an earlier bullet of that side ended its flight
    race.tick(0);
    EXPECT_EQ(race.score, 0);
    EXPECT_EQ(race.arrSubSprites.size(), 1u);
    // The new pair starts at the gun, away from the traffic car. The hit below comes from the old
    // bullet, which never left the list and is tested again as soon as its side's flag is back.
    race.touchbypass();  // a new pair sets the flag again
    race.tick(0);
    EXPECT_EQ(race.score, 50);
}

// Traffic is 40 wide and loses its right 20 points. At x 140 it counts from 120 to 140, which
// merely touches the car's left edge; at 140.5 it reaches half a point in. On the other side
// nothing is cut: at 199.5 its left edge, 179.5, still overlaps, and at 200 it touches at 180.
// Edges that only touch are no contact.
TEST_F(RaceRules, ObstaclesDoNotCountInTheirRightmostTwentyPoints) {
    enum Kind { Traffic, Tyre };
    struct Case {
        Kind kind;
        float x;
        bool crash;
    };
    // The car is at x 160: its rectangle spans 140 to 180.
    const std::vector<Case> cases = {
        {Traffic, 140, false},  // only the right 20 points (140 .. 160) overlap
        {Traffic, 140.5f, true}, {Traffic, 199.5f, true}, {Traffic, 200, false},
        {Tyre, 137.5f, false},  // 45 wide: counts from x - 22.5 to x + 2.5
        {Tyre, 138, true},       {Tyre, 202, true},       {Tyre, 202.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.kind == Traffic ? "traffic" : "tyre") << " at " << c.x);
        HelloWorld& race = quietRace();
        carAt(race, 160);
        auto obstacle = c.kind == Traffic ? trafficAt(race, {c.x, 60}) : tyreAt(race, {c.x, 60});
        race.tick(0);
        // dcount starts at 1 and stands one above the number of crashes, so 2 means one crash and
        // 4 means that the race is lost.
        EXPECT_EQ(race.dcount, c.crash ? 2 : 1);
        EXPECT_EQ(hasChild(race, obstacle.get()), !c.crash);
    }
}

TEST_F(RaceRules, ThreeCrashesLoseTheRaceWithLightsLabelsAndEffects) {
    struct Case {
        const char* vibration;
        const char* sound;
    };
    for (const Case& c : {Case{"YES", "YES"}, Case{"NO", "NO"}}) {
        SCOPED_TRACE(testing::Message() << "vibration " << c.vibration << " sound " << c.sound);
        store().setVswitch(c.vibration);
        store().setSswitch(c.sound);
        store().setSlidevalue(0.25f);
        const bool vibrates = std::string(c.vibration) == "YES";
        const bool sounds = std::string(c.sound) == "YES";
        HelloWorld& race = quietRace();
        // The application lives on through both passes of the loop, so vibrations and sounds are
        // compared with the counts at the start of the pass rather than with zero.
        const int vibrations = app().haptics().count();
        const std::size_t effects = effectsPlayed().size();
        carAt(race, 160);

        // First crash: a traffic car and a tyre at once; the traffic counts, the tyre stays.
        auto car = trafficAt(race, {160, 60});
        // Two obstacles on the car in one frame must cost one crash. The traffic is dealt with
        // first and the tyre is left in place, where it causes the second crash on the next tick.
        auto tyre = tyreAt(race, {160, 60});
        race.tick(0);
        EXPECT_EQ(race.dcount, 2);
        EXPECT_EQ(car->parent(), nullptr);
        EXPECT_TRUE(race.arrSubSprites.empty());
        EXPECT_TRUE(hasChild(race, tyre.get()));
        EXPECT_EQ(race.crashind->imageName(), "dotlight_two.png");
        ASSERT_TRUE(race.lbcrashno);
        EXPECT_EQ(race.lbcrashno->string(), "First Crash");
        EXPECT_EQ(race.lbcrashno->position(), (platform::Point{160, 140}));
        const auto* sun = lastEmitter(race);
        ASSERT_NE(sun, nullptr);
        EXPECT_EQ(sun->endSize(), 35.0f);
        EXPECT_EQ(sun->position(), (platform::Point{160, 60}));
        EXPECT_EQ(app().haptics().count(), vibrations + (vibrates ? 1 : 0));

        // Second crash half a second later, into the tyre: its label replaces the first at
        // once, and the first crash's nofuellb3 takes it away when it comes due.
        stepSeconds(0.5);
        race.tick(0);
        EXPECT_EQ(race.dcount, 3);
        EXPECT_EQ(tyre->parent(), nullptr);
        EXPECT_EQ(race.crashind->imageName(), "dotlight_one.png");
        ASSERT_TRUE(race.lbcrashno);
        EXPECT_EQ(race.lbcrashno->string(), "Second Crash");
        // The list of labels shows that the first crash's label has left the layer and was not
        // just dropped from the field.
        EXPECT_EQ(labelTexts(race), (std::vector<std::string>{"0", "Second Crash"}));
        // This is 1.05 s after the first crash but 0.55 s after the second. The second label goes
        // early because the removal belongs to the first crash's delayed call, which takes
        // whatever label lbcrashno holds by then.
        stepSeconds(0.55);
        EXPECT_FALSE(race.lbcrashno);
        EXPECT_EQ(app().haptics().count(), vibrations + (vibrates ? 2 : 0));
        EXPECT_EQ(effectsPlayed().size(), effects);  // no sound yet

        // Third crash: the race is lost; the car that was hit stays, the lights keep one.
        auto last = trafficAt(race, {150, 70});
        race.tick(0);
        EXPECT_EQ(race.dcount, 4);
        EXPECT_FALSE(race.balleater);
        EXPECT_TRUE(hasChild(race, last.get()));
        EXPECT_EQ(race.arrSubSprites.size(), 1u);
        EXPECT_EQ(race.crashind->imageName(), "dotlight_one.png");
        EXPECT_FALSE(race.mainCar);
        EXPECT_FALSE(race.isTouchEnabled());
        ASSERT_TRUE(race.emitter1);
        EXPECT_EQ(race.emitter1->position(), (platform::Point{160, 60}));
        EXPECT_EQ(race.emitter1->life(), 1.2f);
        EXPECT_EQ(race.emitter1->duration(), 1.3f);
        EXPECT_EQ(labelTexts(race).back(), "Sorry You Lose");
        // The third crash plays a sound where the first two vibrate, so the vibration count stays
        // at two.
        EXPECT_EQ(app().haptics().count(), vibrations + (vibrates ? 2 : 0));
        const auto& played = effectsPlayed();
        ASSERT_EQ(played.size(), effects + (sounds ? 1 : 0));
        if (sounds) {
            EXPECT_EQ(played.back(), "Car_Crash_3.mp3");
            EXPECT_EQ(director().audioPlayer().effectsVolume(), 0.25f);
        }
        EXPECT_TRUE(hasDelayed(race, "gotomenu"));
        // The frame does nothing any more.
        race.locy = 250;
        // With balleater false the tick must return without drawing. Otherwise locy at 250 would
        // put a new car on a lost race.
        race.tick(1);
        EXPECT_FALSE(race.mainCar);
    }
}

// Two states run side by side: shildthere is false while the shielded picture is shown, and
// blinkon is false while crashes do not count. They part during the blinking, when the car looks
// plain at times but is still protected.
TEST_F(RaceRules, AShieldPickedUpProtectsInTheSameFrameAndWearsOffAfterEightSeconds) {
    store().setVswitch("YES");
    store().setSswitch("YES");
    HelloWorld& race = quietRace();
    carAt(race, 160);
    scriptRandom(race, {0, 0});
    race.shildadded();
    race.shild->stopAllActions();
    race.shild->setPosition({160, 100});
    auto car = trafficAt(race, {160, 60});
    const int vibrations = app().haptics().count();
    // The pick-up is handled before the crash test within one tick. In the other order the traffic
    // car already lying on the player would count, although the shield is collected in the same
    // frame.
    race.tick(0);
    EXPECT_FALSE(race.shild);
    EXPECT_EQ(race.dcount, 1);
    EXPECT_TRUE(hasChild(race, car.get()));
    EXPECT_FALSE(race.blinkon);
    EXPECT_FALSE(race.shildthere);
    EXPECT_EQ(race.mainCar->imageName(), "shield_car3.png");
    EXPECT_EQ(race.mainCar->contentSize(), (platform::Size{50, 85}));
    EXPECT_EQ(app().haptics().count(), vibrations + 1);
    EXPECT_EQ(effectsPlayed().back(), "beep.mp3");

    // Seconds after the pick-up: what the car shows and whether crashes count.
    struct Moment {
        double at;
        bool plain;
        bool crashesCount;
    };
    // The shielded picture holds for 5 s and then changes every half second: plain at 5.25,
    // shielded at 5.75, and so on up to 8 s. At 8.05 the car is plain for good while crashes still
    // do not count; at 8.2 they do.
    const std::vector<Moment> moments = {
        {4.9, false, false},  {5.25, true, false},  {5.75, false, false},
        {6.25, true, false},  {6.75, false, false}, {7.25, true, false},
        {7.75, false, false}, {8.05, true, false},  {8.2, true, true},
    };
    double now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(testing::Message() << m.at << " s after the pick-up");
        stepSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(race.shildthere, m.plain);
        EXPECT_EQ(race.blinkon, m.crashesCount);
        EXPECT_EQ(race.mainCar->imageName(), m.plain ? "car1.png" : "shield_car3.png");
    }
    EXPECT_TRUE(timers(race).empty());  // the blink timer is gone
    // The traffic car has lain on the player all along, and protection has already ended. The
    // count is still 1 because no tick has run since the pick-up; the next one finds the contact.
    EXPECT_EQ(race.dcount, 1);
    race.tick(0);
    EXPECT_EQ(race.dcount, 2);  // the car that stayed now counts
}

TEST_F(RaceRules, AnEmptyTankEndsTheRaceBeforeAnyPickUpOrCrash) {
    store().setSswitch("YES");
    HelloWorld& race = newRace();
    race.unschedule("hoadingchanged");
    race.startf();
    carAt(race, 160);
    // Starting from the shielded picture makes the later check mean something: the plain car seen
    // after the loss must have been drawn by the loss itself.
    race.shildthere = false;  // a shielded car ...
    race.tick(0);
    ASSERT_EQ(race.mainCar->imageName(), "shield_car3.png");
    scriptRandom(race, {0, 0});
    race.fuleadded();
    race.fuleicon->stopAllActions();
    race.fuleicon->setPosition({160, 80});
    trafficAt(race, {160, 60});
    const int fuel = race.fulered;
    const std::size_t effects = effectsPlayed().size();
    const int vibrations = app().haptics().count();

    // The tick judges the tank by the gauge step, not by fulered, which is left as it is. Step 1
    // is the last one and ends the race, before the can on the car could refill the tank and
    // before the traffic could cause a crash.
    race.fuleno = 1;
    race.tick(0);
    EXPECT_TRUE(race.fuleicon);  // not collected
    EXPECT_EQ(race.fulered, fuel);
    EXPECT_EQ(race.dcount, 1);  // no crash
    // An empty tank leaves more standing than a third crash does. balleater stays true, touches
    // stay enabled and the car remains on the road, whereas a crash clears all three.
    EXPECT_TRUE(race.balleater);
    EXPECT_TRUE(race.isTouchEnabled());
    ASSERT_TRUE(race.mainCar);
    EXPECT_EQ(race.mainCar->imageName(), "car1.png");  // ... stays plain over the fresh road
    EXPECT_EQ(race.mainCar->position(), (platform::Point{160, 60}));
    EXPECT_EQ(race.firstleft->position(), (platform::Point{24, 220}));
    EXPECT_EQ(race.firstright->position(), (platform::Point{296, 220}));
    EXPECT_FALSE(race.emitter1);
    EXPECT_EQ(labelTexts(race).back(), "Sorry You Lose");
    EXPECT_EQ(timers(race), (std::vector<std::string>{"acc1stbypass"}));
    EXPECT_TRUE(hasDelayed(race, "gotomenu"));
    EXPECT_EQ(effectsPlayed().size(), effects);
    EXPECT_EQ(app().haptics().count(), vibrations);
    // The car stays, and so does the gun until the score question covers the screen.
    touchAt(race, 160, 200);
    EXPECT_EQ(race.bulletred, 4);
    EXPECT_EQ(race.arrrightbullet.size(), 1u);
}

TEST_F(RaceRules, ARaceGoneWhileItsNameDialogueShowsIsNeverCalledBack) {
    HelloWorld& race = quietRace();
    race.alertbypass();
    race.addtitle->setText("Ann");
    // The field is copied out while the race exists. Once the scene has been replaced, the
    // reference race points to a freed object and must not be read again.
    auto field = race.addtitle;
    std::weak_ptr<HelloWorld> gone = race.weakAs<HelloWorld>();
    director().replaceScene(engine::Scene::create());  // the race goes; its views stay shown
    stepFrame();
    ASSERT_TRUE(gone.expired());
    views::UIAlertView* alert = app().keyWindow()->topmostAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Please Enter Your Name");
    ASSERT_TRUE(field->isFirstResponder());
    // The views outlive the layer that set them up, so their callbacks have to notice that the
    // race is gone. The keyboard staying with the field shows that the return key's callback did
    // nothing.
    field->returnPressed();  // a living race would take the keyboard away
    EXPECT_TRUE(field->isFirstResponder());
    alert->pressButton(0);  // OK with a name: a living race would record it
    EXPECT_TRUE(store().arrScore().empty());
    // Closing the dialogue is the alert's own doing and needs no living race, so it goes away even
    // though no score is recorded.
    EXPECT_EQ(app().keyWindow()->topmostAlert(), nullptr);
}

TEST_F(RaceRules, ALostRaceWithdrawsTheLevelChangesCstartAndKeepsItsOtherCalls) {
    HelloWorld& race = quietRace();
    race.nextlevel();  // cstart due in 25.5 s
    carAt(race, 30);   // frame 0, off the road: "Come on Road", nofuellb1 due at frame 60
    ASSERT_TRUE(race.noflb);
    stepFrames(30);
    // The quiet race has no tick timer, so one is added here to let the loss happen inside a
    // stepped frame. The frame numbers below depend on that.
    race.scheduleUpdate("tick", [&race](float dt) { race.tick(dt); });
    race.fuleno = 1;
    // gotomenu comes 1.5 s, or 90 frames, after the loss: 31 + 90 = 121. The steps that follow add
    // up to it: 32 after the next frame, 59 after 27 more, then 60, 120 and 121.
    stepFrame();  // frame 31: lost by an empty tank; gotomenu due at frame 121
    EXPECT_FALSE(hasDelayed(race, "cstart"));
    stepFrame();
    const auto pending = director().scheduler().delayedFor(&race);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].selector, "nofuellb1");
    EXPECT_EQ(pending[1].selector, "gotomenu");
    // The other calls still come due in their own frames.
    stepFrames(27);
    EXPECT_TRUE(race.noflb);
    stepFrame();  // frame 60
    EXPECT_FALSE(race.noflb);
    stepFrames(60);
    EXPECT_TRUE(hasDelayed(race, "gotomenu"));
    stepFrame();  // frame 121
    EXPECT_FALSE(hasDelayed(race, "gotomenu"));
    // No traffic ever starts on the stopped road.
    for (int i = 0; i < 27; ++i) {
        stepSeconds(1);
        const auto names = timers(race);
        ASSERT_EQ(std::count(names.begin(), names.end(), "addTarget"), 0) << i;
    }
    EXPECT_TRUE(race.arrSubSprites.empty());
}

TEST_F(RaceRules, ABulletBoxRefillsTheGunHalfASecondLater) {
    store().setVswitch("YES");
    store().setSswitch("YES");
    HelloWorld& race = quietRace();
    carAt(race, 160);
    race.bulletred = 3;
    scriptRandom(race, {0, 40});
    race.bulletadded();
    race.bulleton->stopAllActions();
    race.bulleton->setPosition({150, 100});
    const HelloWorld::SpritePtr box = race.bulleton;
    const int vibrations = app().haptics().count();
    race.tick(0);
    EXPECT_FALSE(race.bulleton);
    EXPECT_EQ(box->parent(), nullptr);
    // Collecting the box clears the sprite but not this flag, so bulletthere alone does not tell
    // whether a box is on the road; bulleton does.
    EXPECT_TRUE(race.bulletthere);  // the flag waits for the next spawn
    EXPECT_EQ(app().haptics().count(), vibrations + 1);
    EXPECT_EQ(effectsPlayed().back(), "beep.mp3");
    const auto* sun = lastEmitter(race);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->endSize(), 3.0f);
    // The sparkle appears up at the bullet gauge, not at (150, 100) where the box was collected.
    EXPECT_EQ(sun->position(), (platform::Point{37.5f, 469}));
    race.tick(0);  // collected once only
    EXPECT_EQ(app().haptics().count(), vibrations + 1);
    stepSeconds(0.5);
    // After exactly half a second the refill is still to come; the next frame brings it. The load
    // is then set to 5 rather than raised by 5, so the three bullets that were left do not add up
    // to eight.
    EXPECT_EQ(race.bulletred, 3);
    stepFrame();
    EXPECT_EQ(race.bulletred, 5);
    ASSERT_TRUE(race.bicon);
    EXPECT_EQ(race.bicon->imageName(), "b-5.png");
    EXPECT_EQ(race.bicon->position(), (platform::Point{36, 467}));
}

TEST_F(RaceRules, ALaneStrokeSlidesDownTheMiddleAndIsThrownAway) {
    HelloWorld& race = quietRace();
    race.addTarget1();
    const HelloWorld::SpritePtr stroke = race.BackGroundTemp;
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->imageName(), "road_stroke_2.png");
    EXPECT_EQ(stroke->position(), (platform::Point{160, 425}));
    stepSeconds(0.1);
    const float y = stroke->position().y;
    stepSeconds(0.2);
    // The 450 points in 0.6 s make 750 points a second, so 0.2 s covers 150. The last step brings
    // the total to 0.62 s, just past the end of the slide.
    EXPECT_NEAR(y - stroke->position().y, 750 * 0.2, 0.01);  // 450 points in 0.6 s
    stepSeconds(0.32);
    EXPECT_EQ(stroke->parent(), nullptr);
    EXPECT_FALSE(race.BackGroundTemp);  // the field does not outlive its sprite
}

TEST_F(RaceRules, AFuelCanRefillsAndTakesTheWarningAway) {
    HelloWorld& race = quietRace();
    carAt(race, 160);
    race.fulered = 12;
    // The car is on the road, so this update burns one unit: 12 becomes 11, which rounds up to
    // step 3, the highest step that warns.
    race.fuleonroad();
    ASSERT_TRUE(race.noflb);
    EXPECT_EQ(race.noflb->string(), "Fuel Reducing");
    scriptRandom(race, {0, 40});
    race.fuleadded();
    race.fuleicon->stopAllActions();
    race.fuleicon->setPosition({160, 110});  // touches the car's front edge region
    race.tick(0);
    EXPECT_FALSE(race.fuleicon);
    EXPECT_EQ(race.fulered, 100);
    EXPECT_EQ(race.Ficon->imageName(), "car_1.png");
    EXPECT_FALSE(race.noflb);
    // Taking the warning away by a refill also re-arms its slot at once, without the second of
    // waiting that follows when nofuellb1 removes it.
    EXPECT_TRUE(race.bfuellb);
    // The refill sets the fuel and the picture but leaves the step behind. The next update burns
    // 100 down to 99 and works out step 20 from that.
    EXPECT_EQ(race.fuleno, 3);  // follows at the next gauge update
    race.fuleonroad();
    EXPECT_EQ(race.fuleno, 20);
}

// --- fuel gauge ------------------------------------------------------------------------------

TEST_F(RaceRules, GaugeUpdateBurnsFuelRedrawsTheGaugeAndWarnsNearTheEnd) {
    struct Case {
        int fuel;
        bool onRoad;
        bool armed;
        bool gauge;  // a gauge icon is showing
        int fuelAfter;
        int step;
        const char* image;  // null: no gauge afterwards
        bool warning;
    };
    const std::vector<Case> cases = {
        {100, true, true, true, 99, 20, "car_1.png", false},
        {96, false, true, true, 94, 19, "car_2.png", false},
        {16, true, true, true, 15, 3, "car_18.png", true},
        {16, true, false, true, 15, 3, "car_18.png", false},  // the slot is not armed
        {6, false, true, true, 4, 1, "car_20.png", true},
        {0, true, true, true, -1, 1, "car_20.png", true},
        {150, true, true, true, 149, 7, "car_14.png", false},  // above 100: step kept
        {50, true, true, false, 49, 10, nullptr, false},       // no gauge: nothing drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fuel " << c.fuel);
        HelloWorld& race = quietRace();
        race.fulered = c.fuel;
        // 7 is a step that no row arrives at by calculation, so the row with 150 units can show
        // that fuel above 100 leaves the old step alone.
        race.fuleno = 7;
        race.fuleonce = c.onRoad;
        race.bfuellb = c.armed;
        // Without a gauge sprite the fuel still burns and the step still follows; just the drawing
        // is skipped, and no new gauge may appear.
        if (!c.gauge) {
            race.removeChild(race.Ficon.get(), true);
            race.Ficon = nullptr;
        }
        race.fuleonroad();
        EXPECT_EQ(race.fulered, c.fuelAfter);
        EXPECT_EQ(race.fuleno, c.step);
        if (c.image) {
            ASSERT_TRUE(race.Ficon);
            EXPECT_EQ(race.Ficon->imageName(), c.image);
            EXPECT_EQ(race.Ficon->position(), (platform::Point{272.5f, 469}));
            EXPECT_TRUE(hasChild(race, race.Ficon.get()));
        } else {
            EXPECT_FALSE(race.Ficon);
        }
        EXPECT_EQ(bool(race.noflb), c.warning);
        if (c.warning) {
            EXPECT_EQ(race.noflb->string(), "Fuel Reducing");
            EXPECT_TRUE(hasDelayed(race, "nofuellb1"));
        }
    }
}

TEST_F(RaceRules, OffTheRoadAFullTankLastsFortyEightUpdates) {
    HelloWorld& race = quietRace();
    race.fuleonce = false;
    // At two units an update, 47 updates leave 100 - 94 = 6, which is step 2. The 48th leaves 4,
    // which is step 1, the step at which a tick ends the race, so a race is lost with a few units
    // still in the tank.
    for (int i = 0; i < 47; ++i) race.fuleonroad();
    EXPECT_EQ(race.fuleno, 2);
    race.fuleonroad();
    EXPECT_EQ(race.fuleno, 1);
    EXPECT_EQ(race.fulered, 4);
}

// --- shooting --------------------------------------------------------------------------------

TEST_F(RaceRules, SixTouchesFromAFullLoadFireFivePairs) {
    HelloWorld& race = quietRace();
    race.tick(0);  // the car at the middle
    const std::vector<const char*> gauges = {"b-4.png", "b-3.png", "b-2.png", "b-1.png", "b-1.png"};
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        const HelloWorld::SpritePtr before = race.bicon;
        touchAt(race, 160, 200);
        EXPECT_EQ(race.bulletred, 4 - int(i));
        ASSERT_TRUE(race.bicon);
        EXPECT_EQ(race.bicon->imageName(), gauges[i]);
        EXPECT_EQ(race.bicon->position(), (platform::Point{36, 467}));
        if (i == 4) {
            EXPECT_EQ(race.bicon, before);  // at 0 the gauge is left alone
        }
    }
    EXPECT_EQ(race.arrrightbullet.size(), 5u);
    EXPECT_EQ(race.arrleftbullet.size(), 5u);
    EXPECT_EQ(race.arrrightbullet.front()->position(), (platform::Point{184, 107.5f}));
    EXPECT_EQ(race.arrleftbullet.front()->position(), (platform::Point{136, 107.5f}));

    const HelloWorld::SpritePtr oldGauge = race.bicon;
    touchAt(race, 160, 200);
    EXPECT_EQ(race.bulletred, -1);
    EXPECT_FALSE(race.bicon);
    EXPECT_EQ(oldGauge->parent(), nullptr);
    ASSERT_TRUE(race.balert);
    EXPECT_EQ(race.balert->string(), "NO Bullet");
    EXPECT_EQ(race.balert->fontSize(), 20);
    EXPECT_EQ(race.balert->position(), (platform::Point{160, 240}));
    EXPECT_EQ(race.arrrightbullet.size(), 5u);

    const HelloWorld::LabelPtr notice = race.balert;
    for (int i = 0; i < 3; ++i) touchAt(race, 160, 200);
    // Touches on an empty gun are still counted, but bnobullet keeps a second notice from being
    // laid over the first one.
    EXPECT_EQ(race.bulletred, -4);
    EXPECT_EQ(race.balert, notice);
    EXPECT_EQ(labelTexts(race), (std::vector<std::string>{"0", "NO Bullet"}));
    stepSeconds(1.05);
    EXPECT_FALSE(race.balert);
    EXPECT_TRUE(race.bnobullet);
    touchAt(race, 160, 200);
    EXPECT_TRUE(race.balert);  // shown again

    // bulletglow sets the load and does not add to it. Added to -5, a refill of five would leave
    // the gun empty.
    race.bulletglow();  // a refill from -5
    EXPECT_EQ(race.bulletred, 5);
    EXPECT_EQ(race.bicon->imageName(), "b-5.png");
}

// The left, right and bottom edges of the window belong to the firing area, while the lower edge
// of the top bar does not: kH - 47 fires and kH - 46 no longer does.
TEST_F(RaceRules, OnlyTouchesInsideTheWindowBelowTheTopBarFire) {
    struct Case {
        float x, y;
        bool fires;
    };
    const std::vector<Case> cases = {
        {160, kH - 47, true}, {160, kH - 46, false},   {0, 100, true}, {kW, 100, true},
        {-0.5f, 100, false},  {kW + 0.5f, 100, false}, {160, 0, true}, {160, -0.5f, false},
    };
    HelloWorld& race = quietRace();
    race.tick(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "touch at " << c.x << ", " << c.y);
        race.bulletred = 5;
        const std::size_t pairs = race.arrrightbullet.size();
        touchAt(race, c.x, c.y);
        EXPECT_EQ(race.bulletred, c.fires ? 4 : 5);
        EXPECT_EQ(race.arrrightbullet.size(), pairs + (c.fires ? 1 : 0));
    }
    // The last row did not fire, so the load is 5 here. Bullets start from the car's position, and
    // a touch without a car must cost nothing.
    race.removeChild(race.mainCar.get(), true);
    race.mainCar = nullptr;
    touchAt(race, 160, 100);  // no car: ignored
    EXPECT_EQ(race.bulletred, 5);
}

TEST_F(RaceRules, AShieldedCarFiresFurtherOutAndHigher) {
    HelloWorld& race = quietRace();
    race.firstcarpos = false;
    race.shildthere = false;
    race.locy = 100;
    race.tick(0);
    race.touchbypass();
    // The bullets start 4 points beyond the sides and 10 above the front of the picture shown. The
    // shielded one is 50 by 85, which gives 100 ± 29 and 60 + 42.5 + 10 = 112.5; the plain car, 40
    // wide, gives ± 24.
    EXPECT_EQ(race.arrrightbullet.back()->position(), (platform::Point{129, 112.5f}));
    EXPECT_EQ(race.arrleftbullet.back()->position(), (platform::Point{71, 112.5f}));
}

// --- scrolling and levels --------------------------------------------------------------------

TEST_F(RaceRules, ScrollStepLaunchesScenerySlidesTheFirstPairAndRebuildsTheTopBar) {
    HelloWorld& race = quietRace();
    const HelloWorld::SpritePtr firstLeft = race.firstleft;
    // The first draw is reduced modulo 404, so 807 has to act as 403. The other two are used up by
    // the same step, as the empty script confirms.
    scriptRandom(race, {404 + 403, 5, 7});
    race.movesides();
    EXPECT_EQ(randomNumbersLeft(), 0u);
    ASSERT_EQ(race.lefttreeno.size(), 2u);
    ASSERT_EQ(race.righttreeno.size(), 2u);
    EXPECT_EQ(race.lefttreeno[0]->position(), (platform::Point{22.5f, 876}));
    EXPECT_EQ(race.lefttreeno[1]->position(), (platform::Point{297.5f, 876}));
    EXPECT_EQ(race.righttreeno[0]->position(), (platform::Point{24, 675}));
    EXPECT_EQ(race.righttreeno[1]->position(), (platform::Point{296, 675}));
    EXPECT_FALSE(race.bfirstmove);
    // The bar is drawn over the new scenery.
    const auto& children = race.children();
    // A node that is not a child gets the index past the end. A missing bar would pass the first
    // comparison below but fail the second, so the two together also prove that the bar is in the
    // layer.
    auto indexOf = [&](const engine::Node* n) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == n)
                return i;
        return children.size();
    };
    EXPECT_GT(indexOf(race.navBar.get()), indexOf(race.lefttreeno[1].get()));
    EXPECT_LT(indexOf(race.navBar.get()), indexOf(race.lbscore.get()));

    // The first pair slides off in ftime (1.3 s) and is disposed of; the tyre of r = 403
    // ends at y = -24 after mtime (2.2 s).
    stepSeconds(1.25);
    EXPECT_EQ(race.firstleft, firstLeft);
    stepSeconds(0.1);
    EXPECT_FALSE(race.firstleft);
    EXPECT_FALSE(race.firstright);
    // The tyre slides 900 points in 2.2 s; both strips keep their x, so the kerbs of
    // neighbouring strips meet without a step.
    const engine::Point tyre = race.lefttreeno[0]->position();
    stepSeconds(0.5);
    EXPECT_NEAR(tyre.y - race.lefttreeno[0]->position().y, 900 / 2.2 * 0.5, 0.05);
    EXPECT_EQ(race.righttreeno[0]->position().x, 24);
    EXPECT_EQ(race.righttreeno[1]->position().x, 296);
    stepSeconds(0.5);  // 2.35 s after the launch
    EXPECT_TRUE(race.lefttreeno.empty());
    EXPECT_TRUE(race.righttreeno.empty());
}

// Each refresh draws from the current values and has to cope with those outside a gauge's range.
// Bullets 1 to 5 and fuel steps 1 to 20 have a picture, and others leave the gauge off. The
// warning needs a step from 1 to 3, so step 0 does not warn. For crash counts other than 1 to 4
// the old lights stay.
TEST_F(RaceRules, TopBarRefreshFollowsBulletsFuelAndCrashes) {
    struct Case {
        int bullets;
        int fuelStep;
        int crashes;
        const char* bulletGauge;  // null: none
        // The refresh sets b-1 at x 33 and the other pictures at 36, whereas a gauge redrawn by a
        // shot is at 36 for b-1 as well.
        float bulletX;
        const char* fuelGauge;  // null: none
        bool warning;
        const char* lights;  // null: the old sprite stays
    };
    const std::vector<Case> cases = {
        {5, 20, 1, "b-5.png", 36, "car_1.png", false, "dotlight_three.png"},
        {1, 4, 2, "b-1.png", 33, "car_17.png", false, "dotlight_two.png"},
        {0, 3, 3, nullptr, 0, "car_18.png", true, "dotlight_one.png"},
        {-2, 1, 4, nullptr, 0, "car_20.png", true, "dotlight_blank.png"},
        {6, 21, 5, nullptr, 0, nullptr, false, nullptr},
        {2, 0, 0, "b-2.png", 36, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bullets " << c.bullets << " fuel step " << c.fuelStep
                                        << " dcount " << c.crashes);
        HelloWorld& race = quietRace();
        race.bulletred = c.bullets;
        race.fuleno = c.fuelStep;
        race.dcount = c.crashes;
        const HelloWorld::SpritePtr lights = race.crashind;
        scriptRandom(race, {0, 0, 0});
        race.movesides();
        EXPECT_EQ(race.navBar->imageName(), "navigation_bar.png");
        EXPECT_EQ(race.lbscore->string(), "0");
        if (c.bulletGauge) {
            ASSERT_TRUE(race.bicon);
            EXPECT_EQ(race.bicon->imageName(), c.bulletGauge);
            EXPECT_EQ(race.bicon->position(), (platform::Point{c.bulletX, 467}));
        } else {
            EXPECT_FALSE(race.bicon);
        }
        if (c.fuelGauge) {
            ASSERT_TRUE(race.Ficon);
            EXPECT_EQ(race.Ficon->imageName(), c.fuelGauge);
        } else {
            EXPECT_FALSE(race.Ficon);
        }
        EXPECT_EQ(bool(race.noflb), c.warning);
        if (c.lights) {
            EXPECT_EQ(race.crashind->imageName(), c.lights);
            EXPECT_EQ(lights->parent(), nullptr);
        } else {
            EXPECT_EQ(race.crashind, lights);
        }
    }
}

// The product is rounded to float after every change, and the next change starts from the rounded
// value. Raising 0.7 to a power in one go can differ in the last digits, and the exact comparisons
// here would notice. The paces start at 1, 2.2, 1.3, 2.5, 12 and 10.
TEST_F(RaceRules, LevelChangesShortenThePaceInSinglePrecision) {
    struct Row {
        int changes;
        float minterval, mtime, ftime, cintarval, ctime1, ctime2;
    };
    // Each change multiplies the stored float by 0.7 in double precision.
    const std::vector<Row> rows = {
        {1, 0.699999988f, 1.54000008f, 0.909999967f, 1.75f, 8.39999962f, 7.0f},
        {2, 0.48999998f, 1.07800007f, 0.636999965f, 1.22500002f, 5.87999964f, 4.9000001f},
        {5, 0.168070003f, 0.369754046f, 0.218490988f, 0.420175016f, 2.01683998f, 1.68070006f},
        {11, 0.0197732672f, 0.0435011946f, 0.0257052463f, 0.0494331755f, 0.237279207f,
         0.197732702f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.changes << " level changes");
        HelloWorld& race = quietRace();
        for (int i = 0; i < r.changes; ++i) race.nextlevel();
        EXPECT_EQ(race.levelup, r.changes + 1);
        EXPECT_EQ(race.minterval, r.minterval);
        EXPECT_EQ(race.mtime, r.mtime);
        EXPECT_EQ(race.ftime, r.ftime);
        EXPECT_EQ(race.cintarval, r.cintarval);
        EXPECT_EQ(race.ctime1, r.ctime1);
        EXPECT_EQ(race.ctime2, r.ctime2);
        const auto timerList = director().scheduler().timersFor(&race);
        // One timer after as many as eleven changes shows that each change replaces the scroll
        // timer. Stacked timers would lay the roadside several times over.
        ASSERT_EQ(timerList.size(), 1u);
        EXPECT_EQ(timerList[0].selector, "movesides");
        EXPECT_EQ(timerList[0].interval, double(r.minterval));
    }
}

TEST_F(RaceRules, LevelChangeClearsTheSceneryAndPausesTheTraffic) {
    HelloWorld& race = newRace();
    race.unschedule("hoadingchanged");
    race.startf();
    // Nine numbers serve three scroll steps of three draws each: two before the level change and
    // one after it.
    scriptRandom(race, std::vector<std::uint32_t>(9, 0));
    race.movesides();
    race.movesides();
    const auto tyre = race.lefttreeno.front();
    race.nextlevel();
    EXPECT_TRUE(race.lefttreeno.empty());
    EXPECT_TRUE(race.righttreeno.empty());
    EXPECT_EQ(tyre->parent(), nullptr);
    EXPECT_FALSE(race.firstleft);
    EXPECT_FALSE(race.firstright);
    // bfirstmove and fromnext together prepare the next scroll step: it has to lay a fresh first
    // pair, as the change has just removed the old one, and then slide it away.
    EXPECT_TRUE(race.bfirstmove);
    EXPECT_TRUE(race.fromnext);
    const auto names = timers(race);
    EXPECT_EQ(std::count(names.begin(), names.end(), "addTarget"), 0);
    EXPECT_EQ(names.back(), "movesides");  // scheduled again, last
    const auto delayed = director().scheduler().delayedFor(&race);
    ASSERT_FALSE(delayed.empty());
    EXPECT_EQ(delayed.back().selector, "cstart");
    EXPECT_NEAR(delayed.back().remaining, 25.5, 1e-9);

    // The next step lays a new first pair and slides it off.
    race.movesides();
    ASSERT_TRUE(race.firstleft);
    EXPECT_EQ(race.firstleft->position(), (platform::Point{24, 225}));
    EXPECT_FALSE(race.fromnext);
    EXPECT_EQ(race.lefttreeno.size(), 2u);

    // cstart is called directly instead of waiting out its 25.5 s. It resumes the traffic at the
    // interval that the level change has already shortened.
    race.cstart();
    const auto after = director().scheduler().timersFor(&race);
    EXPECT_EQ(after.back().selector, "addTarget");
    EXPECT_EQ(after.back().interval, double(race.cintarval));
}

// --- set-up ----------------------------------------------------------------------------------

TEST_F(RaceRules, CarColourChoosesTheImages) {
    // The traffic list is adapted to the player's colour: the slot that would hold the player's
    // own picture gets car1.png instead, slot 9 for green and slot 4 for yellow. Red needs no
    // swap, because car1.png is not in its list. The colour is stored before each race is made,
    // since the race picks its images during set-up.
    struct Case {
        const char* colour;
        const char* car;
        const char* shielded;
        std::size_t slot;  // a traffic slot that differs between the colours
        const char* slotImage;
    };
    const std::vector<Case> cases = {
        {"red", "car1.png", "shield_car3.png", 9, "car11.png"},
        {"green", "car11.png", "shield_car2.png", 9, "car1.png"},
        {"yellow", "car6.png", "shield_car(extra).png", 4, "car1.png"},
        {"purple", "car1.png", "shield_car3.png", 9, "car11.png"},  // not a stored colour: red
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        store().setCarcolor(c.colour);
        HelloWorld& race = newRace();
        EXPECT_EQ(race.ccolor, c.car);
        EXPECT_EQ(race.scolor, c.shielded);
        EXPECT_EQ(race.mainCar->imageName(), c.car);
        ASSERT_EQ(race.arrCarImage.size(), 10u);
        EXPECT_EQ(race.arrCarImage[c.slot], c.slotImage);
        // The traffic never looks like the player's car.
        EXPECT_EQ(std::count(race.arrCarImage.begin(), race.arrCarImage.end(), c.car), 0);
    }
}

}  // namespace
