// The road and the roadside: every scroll step sends a pair of roadside strips and a pair of
// tyres down the screen and rebuilds the top bar over them; each piece is thrown away at the
// end of its slide. A lost race lays a fresh, still road over the moving one.

#include "HelloWorldScene.h"
#include "race_rules.h"

using namespace race_layout;

void HelloWorld::movesides() {
    removeField(bicon);
    removeField(Ficon);
    removeField(navBar);
    removeField(lbscore);

    const engine::Size win = winSize();
    const float w = win.width;
    const float h = win.height;

    if (bfirstmove) {
        bfirstmove = false;
        if (fromnext) {
            fromnext = false;
            std::tie(firstleft, firstright) = addRoadsides(h / 2 - 15);
        }
        if (firstleft)
            slide(firstleft, ftime, {24, -225}, &HelloWorld::firstmovedfinished);
        if (firstright) {
            slide(firstright, ftime, {w - 24, -225}, &HelloWorld::firstmovedfinished);
        }
    }

    auto [leftStrip, rightStrip] = addRoadsides(h + 195);
    righttreeno.push_back(leftStrip);
    righttreeno.push_back(rightStrip);

    // Three draws, in this order, even from one-element lists.
    const auto r = static_cast<int>(arc4random() % 404);
    const std::size_t leftIndex = arc4random() % lefttree.size();
    const std::size_t rightIndex = arc4random() % righttree.size();
    const float y0 = (h - 30) + static_cast<float>(r + 23);
    auto leftTyre = addSprite(lefttree[leftIndex], kTyreRect, {22.5f, y0});
    lefttreeno.push_back(leftTyre);
    auto rightTyre = addSprite(righttree[rightIndex], kTyreRect, {w - 22.5f, y0});
    lefttreeno.push_back(rightTyre);

    // Both strips keep their x on the way down, so neighbours overlap kerb on kerb (a left
    // strip that drifted right by 3.5 points, as once designed, put a step in the rail at
    // every seam and showed the fixed strip beneath along the screen's edge).
    slide(leftStrip, mtime, {24, -225}, &HelloWorld::leftmovedfinished);
    slide(leftTyre, mtime, {22.5f, static_cast<float>(r - 427)}, &HelloWorld::leftmovedfinished1);
    slide(rightStrip, mtime, {w - 24, -225}, &HelloWorld::rightmovedfinished);
    slide(rightTyre, mtime, {w - 22.5f, static_cast<float>(r - 427)},
          &HelloWorld::leftmovedfinished1);

    // The top bar goes on again after the new scenery, so it is drawn over it.
    showNavBar();
    const HudLayout bar = hud();
    if (bulletred >= 1 && bulletred <= 5) {
        showBulletGauge(race_rules::bulletGaugeImage(bulletred),
                        bulletred == 1 ? bar.lastBulletGauge : bar.bulletGauge);
    }
    if (fuleno >= 1 && fuleno <= 20) {
        showFuelGauge(race_rules::fuelGaugeImage(fuleno));
        if (fuleno <= 3)
            raiseFuelWarning();
    }
    addScoreLabel();
    if (const char* lights = race_rules::crashLightsImage(dcount); lights && crashind) {
        removeField(crashind);
        showCrashLights(lights);
    }
}

void HelloWorld::firstmovedfinished(engine::Node* sender) {
    removeChild(sender, true);
    forget(firstleft, sender);
    forget(firstright, sender);
}

void HelloWorld::leftmovedfinished(engine::Node* sender) {
    dropFrom(righttreeno, sender);
}

void HelloWorld::leftmovedfinished1(engine::Node* sender) {
    dropFrom(lefttreeno, sender);
}

void HelloWorld::rightmovedfinished(engine::Node* sender) {
    dropFrom(righttreeno, sender);
}

// A fresh road and roadside over the moving scenery; the top bar stays above it.
void HelloWorld::layFreshRoad(float stripY) {
    const engine::Size win = winSize();
    addSprite("road.png", kRoadRect, {win.width / 2, win.height / 2 - 20});
    removeField(firstleft);
    removeField(firstright);
    std::tie(firstleft, firstright) = addRoadsides(stripY);
}
