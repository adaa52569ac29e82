// Steering: the tilt moves the car sideways; the car is drawn anew every frame at its place,
// held in the middle until the start hold ends; off the road the fuel burns faster.

#include "HelloWorldScene.h"

using platform::Rect;
using namespace race_layout;

void HelloWorld::accelerometerDidAccelerate(const views::UIAcceleration& acceleration) {
    recorder_.tilt(static_cast<float>(acceleration.x));
    acc = static_cast<float>(static_cast<double>(acc) * 0.1 + acceleration.x * 0.9 * 500);
}

void HelloWorld::placeCar() {
    removeField(mainCar);
    const float w = winSize().width;
    const std::string* image = &ccolor;
    Rect source = kCarRect;
    float x;
    if (firstcarpos) {
        if (locy <= 160) {
            x = w / 2;
        } else {
            firstcarpos = false;
            x = locy;  // the one frame drawn without the edge limits
        }
    } else if (shildthere) {
        x = locy <= 16 ? 20 : locy >= w - 16 ? w - 20 : locy;
    } else {
        image = &scolor;
        source = kShieldCarRect;
        x = locy <= 16 ? 16 : locy >= w - 16 ? w - 16 : locy;
    }
    mainCar = addSprite(*image, source, {x, 60});
}

void HelloWorld::checkRoad() {
    const engine::Size win = winSize();
    const bool offRoad = !firstcarpos && (locy <= 55 || locy >= win.width - 55);
    if (!offRoad) {
        fuleonce = true;
        return;
    }
    fuleonce = false;
    if (!bfuellb)
        return;
    bfuellb = false;
    noflb = addNotice(kComeOnRoad, {win.width / 2, win.height / 2 + 100});
    later("nofuellb1", 1.0);
}

void HelloWorld::acc1stbypass() {
    if (!firstcarpos) {
        stopTimer("acc1stbypass");
        return;
    }
    if (locy >= 61.5f) {
        firstcarpos = false;
        stopTimer("acc1stbypass");
    }
}

void HelloWorld::acc2ndbypass() {
    firstcarpos = false;
}
