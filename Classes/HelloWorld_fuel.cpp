// Fuel and pick-ups: the tank burns down on a timer, twice as fast off the road, and the
// gauge warns near the end. Fuel cans, bullet boxes and shields slide down one of two bands,
// away from the last traffic car; a shield makes the car safe for a while, then blinks off.

#include "HelloWorldScene.h"
#include "race_rules.h"

using platform::makeRect;
using platform::Rect;
using namespace race_layout;

// --- fuel gauge ------------------------------------------------------------------------------

void HelloWorld::fuleonroad() {
    fulered -= fuleonce ? 1 : 2;
    fuleno = race_rules::fuelStep(fulered, fuleno);
    if (fuleno < 1)
        return;
    if (!Ficon)
        return;
    removeField(Ficon);
    if (fuleno > 20)
        return;
    showFuelGauge(race_rules::fuelGaugeImage(fuleno));
    if (fuleno <= 3)
        raiseFuelWarning();
}

void HelloWorld::raiseFuelWarning() {
    if (!bfuellb)
        return;
    bfuellb = false;
    const engine::Size win = winSize();
    noflb = addNotice(kFuelReducing, {win.width * 0.5f, win.height * 0.5f + 100});
    later("nofuellb1", 1.0);
}

void HelloWorld::nofuellb1() {
    if (!noflb)
        return;
    removeField(noflb);
    later("nofuellb2", 1.0);
}

void HelloWorld::nofuellb2() {
    bfuellb = true;
}

void HelloWorld::collectFuel() {
    removeField(fuleicon);
    vibrate();
    playEffect("beep.mp3");
    fulered = 100;
    if (Ficon) {
        removeField(Ficon);
        showFuelGauge("car_1.png");
    }
    if (noflb) {
        removeField(noflb);
        bfuellb = true;
    }
}

// --- pick-ups --------------------------------------------------------------------------------

int HelloWorld::pickupX() {
    // The band is chosen once; the position is drawn again until it is clear of the last
    // traffic car. At least 16 of the band's 57 places are always allowed.
    const int base = race_rules::pickupBandStart(arc4random());
    for (;;) {
        const int x = base + static_cast<int>(arc4random() % race_rules::kPickupBandWidth);
        if (race_rules::pickupClearOfTraffic(x, carx))
            return x;
    }
}

HelloWorld::SpritePtr HelloWorld::spawnPickup(const char* image, Rect source, bool& flag,
                                              Callback done) {
    const engine::Size win = winSize();
    flag = true;
    auto sprite = engine::Sprite::create(image, source);
    const auto x = static_cast<float>(pickupX());
    sprite->setPosition({x, win.height - sprite->contentSize().height * 0.5f - 30});
    addChild(sprite);
    slide(sprite, 1.3f, {x, -35}, done);
    return sprite;
}

void HelloWorld::pickupSlideEnded(engine::Node* sender, bool& flag, SpritePtr& field) {
    flag = false;
    removeChild(sender, true);
    forget(field, sender);
}

void HelloWorld::fuleadded() {
    fuleicon = spawnPickup("fuel_icon.png", makeRect(0, 0, 45, 45), fulethere,
                           &HelloWorld::fuleMoveFinished1);
}

void HelloWorld::bulletadded() {
    bulleton = spawnPickup("bullet_icon.png", makeRect(0, 0, 46, 46), bulletthere,
                           &HelloWorld::bulletMoveFinished1);
}

void HelloWorld::shildadded() {
    shild = spawnPickup("shield_icon.png", makeRect(0, 0, 45, 45), shildpresent,
                        &HelloWorld::shildMoveFinished1);
}

void HelloWorld::fuleMoveFinished1(engine::Node* sender) {
    pickupSlideEnded(sender, fulethere, fuleicon);
}

void HelloWorld::bulletMoveFinished1(engine::Node* sender) {
    pickupSlideEnded(sender, bulletthere, bulleton);
}

void HelloWorld::shildMoveFinished1(engine::Node* sender) {
    pickupSlideEnded(sender, shildpresent, shild);
}

void HelloWorld::collectBullets() {
    removeField(bulleton);
    vibrate();
    playEffect("beep.mp3");
    setIsTouchEnabled(true);
    addSun(kBulletBoxSun, hud().bulletGlow);
    later("bulletglow", 0.512);
}

void HelloWorld::bulletglow() {
    // At 0 the last gauge stays beneath the new one; below 0 there is none to remove.
    if (bulletred > 0)
        removeField(bicon);
    showBulletGauge("b-5.png", hud().bulletGauge);
    bulletred = 5;
}

// --- the shield ------------------------------------------------------------------------------

void HelloWorld::replaceCarImage(const std::string& image, Rect source) {
    if (!mainCar)
        return;
    const platform::Point at = mainCar->position();
    removeField(mainCar);
    mainCar = addSprite(image, source, at);
}

void HelloWorld::collectShield() {
    removeField(shild);
    vibrate();
    playEffect("beep.mp3");
    shildthere = false;
    blinkon = false;
    replaceCarImage(scolor, kShieldCarRect);
    later("shildgone", 5.0);
}

void HelloWorld::wearShield(bool on) {
    shildpresent = on;
    shildthere = !on;
    replaceCarImage(on ? scolor : ccolor, on ? kShieldCarRect : kCarRect);
}

void HelloWorld::shildgone() {
    wearShield(false);
    startTimer("shildgone1");
    later("shildgone2", 3.1);
}

void HelloWorld::shildgone1() {
    wearShield(shildthere);  // the wearing-off blink: on while off, off while on
}

void HelloWorld::shildgone2() {
    blinkon = true;
    wearShield(false);
    stopTimer("shildgone1");
}
