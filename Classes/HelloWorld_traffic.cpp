// Traffic and levels: cars come down one of two bands at one of ten images; a lane stroke
// runs down the middle; every 30 seconds the level changes, shortening every pace, clearing
// the roadside and pausing the traffic for a while.

#include "HelloWorldScene.h"
#include "race_rules.h"

using platform::makeRect;
using namespace race_layout;

void HelloWorld::addTarget() {
    const bool rightBand = (arc4random() & 1u) != 0;
    const int low = rightBand ? 187 : 72;
    const int high = rightBand ? 244 : 134;
    const engine::Size win = winSize();
    if (arrCarImage.empty())
        return;
    const std::string& image = arrCarImage[arc4random() % arrCarImage.size()];
    auto car = engine::Sprite::create(image, kCarRect);
    const int x = low + static_cast<int>(arc4random() % static_cast<std::uint32_t>(high - low));
    car->setPosition({static_cast<float>(x), win.height - 0.5f * car->contentSize().height - 15});
    addChild(car);
    arrSubSprites.push_back(car);
    carx = x;
    slide(car, rightBand ? ctime2 : ctime1, {static_cast<float>(x), -100},
          &HelloWorld::spriteMoveFinished1);
}

void HelloWorld::addTarget1() {
    const engine::Size win = winSize();
    BackGroundTemp = engine::Sprite::create("road_stroke_2.png", makeRect(0, 0, 10, 50));
    const float height = BackGroundTemp->contentSize().height;
    BackGroundTemp->setPosition({win.width * 0.5f, win.height - 0.5f * height - 30});
    addChild(BackGroundTemp);
    slide(BackGroundTemp, 0.6f, {160, -0.5f * height}, &HelloWorld::spriteMoveFinished);
}

void HelloWorld::spriteMoveFinished(engine::Node* sender) {
    removeChild(sender, true);
    forget(BackGroundTemp, sender);
}

void HelloWorld::spriteMoveFinished1(engine::Node* sender) {
    dropFrom(arrSubSprites, sender);
}

void HelloWorld::nextlevel() {
    using race_rules::shortened;
    const engine::Size win = winSize();
    levelup += 1;
    stopTimer("movesides");
    stopTimer("addTarget");
    minterval = shortened(minterval);
    mtime = shortened(mtime);
    ftime = shortened(ftime);
    cintarval = shortened(cintarval);
    ctime1 = shortened(ctime1);
    ctime2 = shortened(ctime2);

    dropAll(lefttreeno);
    dropAll(righttreeno);
    removeField(firstleft);
    removeField(firstright);

    // A pair over the visible roadside, held by no field, so the roadside shows no gap.
    auto [left, right] = addRoadsides(win.height * 0.5f - 15);
    slide(left, mtime, {24, -225}, &HelloWorld::firstmovedfinished);
    slide(right, mtime, {win.width - 24, -225}, &HelloWorld::firstmovedfinished);

    bfirstmove = true;
    fromnext = true;
    startTimer("movesides");
    later("cstart", 25.5);
}
