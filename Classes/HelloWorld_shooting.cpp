// Shooting: a touch below the top bar fires a pair of bullets up beside the car while the gun
// has bullets; a bullet that meets a traffic car takes it away for 50 points.

#include "HelloWorldScene.h"

#include <algorithm>

#include "engine/director.h"
#include "race_rules.h"

using platform::Point;
using platform::Rect;
using namespace race_layout;

void HelloWorld::touchesBegan(const std::vector<views::UITouch>&) {}

void HelloWorld::touchesEnded(const std::vector<views::UITouch>& touches) {
    if (setup_.playsRun)
        return;  // a run being watched plays its own touches only
    handleTouchesEnded(touches);
}

void HelloWorld::playRecordedTouch(const RunEvent& touch) {
    if (touch.phase != RunEvent::Phase::Ended || !isTouchEnabled())
        return;
    views::UITouch t;
    t.phase = views::UITouch::Phase::Ended;
    t.locationInWindow = {touch.x, touch.y};
    handleTouchesEnded({t});
}

void HelloWorld::handleTouchesEnded(const std::vector<views::UITouch>& touches) {
    if (touches.empty())
        return;
    if (engine::Director::sharedDirector().isHeldByPlayer()) {
        togglePause();  // a click goes on; it does not fire
        return;
    }
    {
        // Only a touch that can fire is the race's: the one that ends a pause is the pause's.
        const Point at = touches.front().locationInView(touches.front().view);
        recorder_.touch(RunEvent::Phase::Ended, at.x, at.y);
    }
    const engine::Size win = winSize();
    const views::UITouch& touch = touches.front();
    const Point p =
        engine::Director::sharedDirector().convertToGL(touch.locationInView(touch.view));
    if (!mainCar || p.x < 0 || p.x > win.width || p.y < 0 || p.y > win.height - 47)
        return;
    shoot();
}

void HelloWorld::shoot() {
    if (!mainCar)
        return;
    const engine::Size win = winSize();
    bulletred -= 1;
    if (bulletred < 0) {
        if (!bnobullet)
            return;
        bnobullet = false;
        balert = addNotice(kNoBullet, {win.width * 0.5f, win.height * 0.5f});
        later("touchbullet", 1.0);
        removeField(bicon);
        return;
    }
    if (bulletred >= 1 && bulletred <= 5) {
        removeField(bicon);
        showBulletGauge(race_rules::bulletGaugeImage(bulletred), hud().bulletGauge);
    }
    touchbypass();
}

void HelloWorld::touchbypass() {
    if (!mainCar)
        return;
    auto right = addBullet(true);
    arrrightbullet.push_back(right);
    rprojthere = true;
    auto left = addBullet(false);
    arrleftbullet.push_back(left);
    lprojthere = true;
    // Half a bullet's height past the top edge takes the whole sprite out of view before its
    // finish callback drops it.
    const float top = winSize().height;
    slide(right, 1.5f, {right->position().x, top + right->contentSize().height * 0.5f},
          &HelloWorld::projMoveFinished);
    slide(left, 1.5f, {left->position().x, top + left->contentSize().height * 0.5f},
          &HelloWorld::projMoveFinished1);
}

// A bullet just beside the front corner of the car on one side.
HelloWorld::SpritePtr HelloWorld::addBullet(bool rightSide) {
    const Point car = mainCar->position();
    const engine::Size carSize = mainCar->contentSize();
    auto bullet = engine::Sprite::create("bullet_from_car.png", kBulletRect);
    const engine::Size b = bullet->contentSize();
    // Half of each width sets car and bullet edge to edge: with a car 40 wide at x 160 and a
    // bullet 10 wide, the right one starts at 185 and the left at 135.
    const float x = rightSide ? car.x + carSize.width * 0.5f + b.width * 0.5f
                              : car.x - carSize.width * 0.5f - b.width * 0.5f;
    bullet->setPosition({x, car.y + carSize.height * 0.5f + b.height * 0.5f});
    addChild(bullet);
    return bullet;
}

void HelloWorld::touchbullet() {
    bnobullet = true;
    removeField(balert);
}

void HelloWorld::projMoveFinished(engine::Node* sender) {
    rprojthere = false;
    dropFrom(arrrightbullet, sender);
}

void HelloWorld::projMoveFinished1(engine::Node* sender) {
    lprojthere = false;
    dropFrom(arrleftbullet, sender);
}

void HelloWorld::shootTraffic(SpriteList& bullets) {
    const SpriteList cars = arrSubSprites;  // hits change the list
    for (const auto& car : cars) {
        const Rect carRect = car->boundingBox();
        // The search runs on the live list, so a bullet spent on one car cannot count again for
        // the next.
        const auto hit = std::find_if(bullets.begin(), bullets.end(), [&](const SpritePtr& b) {
            return platform::rectIntersectsRect(carRect, b->boundingBox());
        });
        if (hit == bullets.end())
            continue;
        // A copy of the pointer, because dropping the bullet from the list invalidates the
        // iterator.
        const SpritePtr bullet = *hit;  // the first bullet on the car; any other flies on
        const Point at = car->position();
        dropFrom(arrSubSprites, car.get());
        dropFrom(bullets, bullet.get());
        addSun(kHitSun, at);
        score += 50;
        showScore();
    }
}
