#include "HelloWorldScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "engine/sprite_frame_cache.h"
#include "menu_screen.h"
#include "score_board.h"
#include "score_screen.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

using engine::Director;
using platform::makeRect;
using platform::Point;
using platform::Rect;

namespace {

// Every race notice is drawn in this warm yellow.
constexpr platform::Color3B kNoticeColor{255, 214, 98};
constexpr platform::Color3B kScoreColor{0, 255, 0};

const Rect kCarRect = makeRect(0, 0, 40, 75);
const Rect kShieldCarRect = makeRect(0, 0, 50, 85);
const Rect kStripRect = makeRect(0, 0, 48, 450);
const Rect kTyreRect = makeRect(0, 0, 45, 45);
const Rect kGaugeRect = makeRect(0, 0, 95, 22);
const Rect kBulletGaugeRect = makeRect(0, 0, 66, 26);
const Rect kCrashLightsRect = makeRect(0, 0, 48, 13);
const Rect kRoadRect = makeRect(0, 0, 224, 460);
const Rect kBulletRect = makeRect(0, 0, 8, 20);

Director& director() {
    return Director::sharedDirector();
}

std::string formatted(const char* pattern, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

// Levels shorten the pace: the stored single-precision value times 0.7 in double precision.
float shortened(float value) {
    return static_cast<float>(static_cast<double>(value) * 0.7);
}

// The obstacle's contact rectangle: its right-most 20 points do not count.
Rect obstacleRect(const engine::Node& node) {
    Rect r = node.boundingBox();
    r.size.width -= 20;
    return r;
}

const char* crashLightsImage(int count) {
    switch (count) {
        case 1:
            return "dotlight_three.png";
        case 2:
            return "dotlight_two.png";
        case 3:
            return "dotlight_one.png";
        case 4:
            return "dotlight_blank.png";
        default:
            return nullptr;
    }
}

// Every operation the race asks for by a delayed call, by the name the call goes by.
struct DelayedOperation {
    std::string_view selector;
    void (HelloWorld::*operation)();
};
constexpr DelayedOperation kDelayedOperations[] = {
    {"startf", &HelloWorld::startf},         {"acc2ndbypass", &HelloWorld::acc2ndbypass},
    {"cstart", &HelloWorld::cstart},         {"nofuellb1", &HelloWorld::nofuellb1},
    {"nofuellb2", &HelloWorld::nofuellb2},   {"nofuellb3", &HelloWorld::nofuellb3},
    {"shildgone", &HelloWorld::shildgone},   {"shildgone2", &HelloWorld::shildgone2},
    {"bulletglow", &HelloWorld::bulletglow}, {"touchbullet", &HelloWorld::touchbullet},
    {"gotomenu", &HelloWorld::gotomenu},
};

const DelayedOperation* delayedOperation(std::string_view selector) {
    for (const DelayedOperation& entry : kDelayedOperations) {
        if (entry.selector == selector)
            return &entry;
    }
    return nullptr;
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------------

std::shared_ptr<engine::Scene> HelloWorld::scene() {
    auto scene = engine::Scene::create();
    auto layer = std::make_shared<HelloWorld>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

HelloWorld::~HelloWorld() {
    // The views may outlive the layer for a moment (the window keeps showing alerts alive);
    // they must not call back into it.
    for (auto& weak : shownAlerts_) {
        if (auto alert = weak.lock())
            alert->setDelegate({});
    }
    if (myAlertView1)
        myAlertView1->setDelegate({});
    if (addtitle)
        addtitle->setDelegate({});
}

bool HelloWorld::init() {
    app = vantrelAppDelegate::shared();

    if (views::UIView* glView = director().openGLView()) {
        glView->setUserInteractionEnabled(true);
        myview = views::UIView::create(makeRect(0, 0, 320, 480));
        glView->addSubview(myview);
    } else {
        myview = views::UIView::create(makeRect(0, 0, 320, 480));
    }

    arrSubSprites.clear();
    arrleftbullet.clear();
    arrrightbullet.clear();

    // The traffic is the ten car images other than the player's, with "car1.png" in the slot
    // of the player's image. The store holds only these three colours and defaults to red, so
    // any other value (a hand-edited file) drives the red car too.
    const std::string colour = app ? app->carcolor() : std::string("red");
    if (colour == "green") {
        ccolor = "car11.png";
        scolor = "shield_car2.png";
        arrCarImage = {"car2.png", "car3.png", "car4.png", "car5.png",  "car6.png",
                       "car7.png", "car8.png", "car9.png", "car10.png", "car1.png"};
    } else if (colour == "yellow") {
        ccolor = "car6.png";
        scolor = "shield_car(extra).png";
        arrCarImage = {"car2.png", "car3.png", "car4.png", "car5.png",  "car1.png",
                       "car7.png", "car8.png", "car9.png", "car10.png", "car11.png"};
    } else {
        ccolor = "car1.png";
        scolor = "shield_car3.png";
        arrCarImage = {"car2.png", "car3.png", "car4.png", "car5.png",  "car6.png",
                       "car7.png", "car8.png", "car9.png", "car10.png", "car11.png"};
    }

    const engine::Size win = director().winSize();
    const float w = win.width;
    const float h = win.height;
    fuleno = 5;
    fulered = 100;

    addSprite("road.png", kRoadRect, {w / 2, h / 2 - 20});
    // The fixed roadside strips stay under everything for the whole race.
    addSprite("road_side_land_left.png", kStripRect, {24, h / 2 - 15});
    addSprite("road_side_land_right.png", kStripRect, {w - 24, h / 2 - 15});
    firstleft = addSprite("road_side_land_left.png", kStripRect, {24, h / 2 - 15});
    firstright = addSprite("road_side_land_right.png", kStripRect, {w - 24, h / 2 - 15});

    navBar = addSprite("navigation_bar.png", makeRect(0, 0, 320, 30), {w / 2, h - 15});
    bicon = addSprite("b-5.png", kBulletGaugeRect, {36, h - 13});
    Ficon = addSprite("car_1.png", kGaugeRect, {w - 47.5f, h - 11});

    score = 0;
    strscore = formatted("%d", score);
    lbscore = engine::Label::create(strscore, "TrebuchetMS-Bold", 15);
    lbscore->setPosition({182, h - 13});
    lbscore->setColor(kScoreColor);
    addChild(lbscore);

    lefttree = {"tyre.png"};
    righttree = {"tyre.png"};
    lefttreeno.clear();
    righttreeno.clear();

    mainCar = addSprite(ccolor, kCarRect, {160, 60});

    lprojthere = false;
    rprojthere = false;
    fulethere = false;
    fuleonce = true;
    bulletthere = false;
    bfirstmove = true;
    firstcarpos = true;
    bnobullet = true;
    bfuellb = true;
    bcrashno = true;
    startup = 1;
    dcount = 1;
    bulletred = 5;
    balleater = true;
    grasson = true;
    shildthere = true;
    shildpresent = false;
    carx = 0;
    levelup = 1;
    minterval = 1.0f;
    mtime = 2.2f;
    ftime = 1.3f;
    fromnext = false;
    cintarval = 2.5f;
    ctime1 = 12.0f;
    ctime2 = 10.0f;
    blinkon = true;

    setStartBoard("hstart1.plist", "fstart%d.png");

    crashind = addSprite("dotlight_three.png", kCrashLightsRect, {130, h - 12});

    schedule("hoadingchanged", 1.0, [this](float) { hoadingchanged(); });
    acc = 0;
    return true;
}

void HelloWorld::describeFields(engine::NodeFieldVisitor& v) const {
    auto node = [](const auto& p) { return static_cast<const engine::Node*>(p.get()); };
    auto view = [](const auto& p) { return static_cast<const views::UIView*>(p.get()); };
    v.field("BackGroundTemp", node(BackGroundTemp));
    v.field("mainCar", node(mainCar));
    v.fieldCount("arrSubSprites", arrSubSprites.size());
    v.field("arrCarImage", arrCarImage);
    v.field("balleater", balleater);
    if (app) {
        v.field("app", std::string_view("vantrelAppDelegate"));
    } else {
        v.nullField("app");
    }
    v.field("lprojthere", lprojthere);
    v.field("rprojthere", rprojthere);
    v.field("lefttree", lefttree);
    v.field("righttree", righttree);
    v.field("navBar", node(navBar));
    v.field("bicon", node(bicon));
    v.field("Ficon", node(Ficon));
    v.field("lbscore", node(lbscore));
    v.field("score", score);
    v.field("strscore", std::string_view(strscore));
    v.field("emitter1", node(emitter1));
    v.field("acc", acc);
    v.field("firstleft", node(firstleft));
    v.field("firstright", node(firstright));
    v.fieldCount("lefttreeno", lefttreeno.size());
    v.fieldCount("righttreeno", righttreeno.size());
    v.field("locy", locy);
    v.field("grasson", grasson);
    v.field("shildthere", shildthere);
    v.field("shild", node(shild));
    v.field("shildpresent", shildpresent);
    v.field("fuleno", fuleno);
    v.field("fulered", fulered);
    v.field("fuleonce", fuleonce);
    v.field("fuleicon", node(fuleicon));
    v.field("fulethere", fulethere);
    v.field("bulletred", bulletred);
    v.field("bulletthere", bulletthere);
    v.field("bulleton", node(bulleton));
    v.field("startup", startup);
    v.field("hoading", node(hoading));
    v.field("dcount", dcount);
    v.field("carx", carx);
    v.field("bfirstmove", bfirstmove);
    v.field("firstcarpos", firstcarpos);
    v.field("balert", node(balert));
    v.field("bnobullet", bnobullet);
    v.fieldCount("arrleftbullet", arrleftbullet.size());
    v.fieldCount("arrrightbullet", arrrightbullet.size());
    v.field("noflb", node(noflb));
    v.field("bfuellb", bfuellb);
    v.field("crashind", node(crashind));
    v.field("ccolor", std::string_view(ccolor));
    v.field("bcrashno", bcrashno);
    v.field("lbcrashno", node(lbcrashno));
    v.field("scolor", std::string_view(scolor));
    v.field("levelup", levelup);
    v.field("minterval", minterval);
    v.field("mtime", mtime);
    v.field("ftime", ftime);
    v.field("fromnext", fromnext);
    v.field("cintarval", cintarval);
    v.field("ctime1", ctime1);
    v.field("ctime2", ctime2);
    v.field("myview", view(myview));
    v.field("addtitle", view(addtitle));
    v.field("myAlertView1", view(myAlertView1));
    v.field("blinkon", blinkon);
}

// --- shared pieces ----------------------------------------------------------------------------

HelloWorld::SpritePtr HelloWorld::addSprite(const std::string& image, Rect source, Point at) {
    auto sprite = engine::Sprite::create(image, source);
    sprite->setPosition(at);
    addChild(sprite);
    return sprite;
}

HelloWorld::LabelPtr HelloWorld::addNotice(const std::string& text, float size, Point at) {
    auto label = engine::Label::create(text, "Helvetica", size);
    label->setPosition(at);
    label->setColor(kNoticeColor);
    addChild(label);
    return label;
}

// Emitters are left in the layer: they stop emitting by themselves and go with the scene.
std::shared_ptr<engine::ParticleSun> HelloWorld::addSun(float endSize, float life, float duration,
                                                        Point at) {
    auto sun = engine::ParticleSun::create();
    sun->setEndSize(endSize);
    sun->setStartSize(0);
    sun->setLife(life);
    sun->setDuration(duration);
    sun->setPosition(at);
    addChild(sun);
    return sun;
}

void HelloWorld::slide(const SpritePtr& sprite, float duration, Point to, Callback done) {
    sprite->runAction(engine::Sequence::create(
        {engine::MoveTo::create(duration, to),
         engine::CallFuncN::create([this, done](engine::Node* node) { (this->*done)(node); })}));
}

void HelloWorld::removeSprite(SpritePtr& field) {
    if (!field)
        return;
    removeChild(field.get(), true);
    field = nullptr;
}

void HelloWorld::removeLabel(LabelPtr& field) {
    if (!field)
        return;
    removeChild(field.get(), true);
    field = nullptr;
}

void HelloWorld::eraseFrom(SpriteList& list, const engine::Node* sprite) {
    std::erase_if(list, [sprite](const SpritePtr& s) { return s.get() == sprite; });
}

void HelloWorld::setStartBoard(const char* atlas, const char* framePattern) {
    const engine::Size win = director().winSize();
    auto& frames = director().spriteFrameCache();
    frames.addSpriteFramesWithFile(atlas);
    std::vector<std::shared_ptr<engine::SpriteFrame>> list;
    for (int i = 1; i <= 5; ++i) {
        // A missing atlas leaves no frames: the board then shows nothing, and nothing breaks.
        if (auto frame = frames.spriteFrameByName(formatted(framePattern, i))) {
            list.push_back(std::move(frame));
        }
    }
    auto walk = engine::Animation::create("walk", list, 0.2f);
    hoading = engine::Sprite::createWithSpriteFrameName(formatted(framePattern, 1));
    if (!hoading)
        hoading = std::make_shared<engine::Sprite>();
    hoading->setPosition({win.width / 2, 225});
    if (!list.empty()) {
        hoading->runAction(engine::RepeatForever::create(engine::Animate::create(walk, false)));
    }
    addChild(hoading);
}

std::uint32_t HelloWorld::arc4random() {
    if (randomSource)
        return randomSource();
    return views::UIApplication::sharedApplication().random().next();
}

void HelloWorld::later(std::string_view selector, double delay) {
    if (const DelayedOperation* entry = delayedOperation(selector)) {
        performSelectorAfterDelay(std::string(selector), delay,
                                  [this, op = entry->operation] { (this->*op)(); });
    }
}

void HelloWorld::vibrate() {
    if (app && app->vswitch() == "YES" && views::UIApplication::exists()) {
        views::UIApplication::sharedApplication().haptics().vibrate();
    }
}

void HelloWorld::playEffect(const std::string& file) {
    if (app && app->sswitch() == "YES") {
        director().audioPlayer().playEffect(file);
        director().audioPlayer().setEffectsVolume(app->slidevalue());
    }
}

void HelloWorld::showScore() {
    strscore = formatted("%d", score);
    if (lbscore)
        lbscore->setString(strscore);
}

// --- start countdown and race start -----------------------------------------------------------

void HelloWorld::hoadingchanged() {
    switch (startup) {
        case 1:
            startup = 2;
            removeSprite(hoading);
            setStartBoard("hstart2.plist", "nstart%d.png");
            break;
        case 2:
            startup = 3;
            removeSprite(hoading);
            setStartBoard("hstart3.plist", "rstart%d.png");
            break;
        case 3: {
            unschedule("hoadingchanged");
            removeSprite(hoading);
            const engine::Size win = director().winSize();
            hoading = addSprite("start_img.png", makeRect(0, 0, 179, 51), {win.width / 2, 225});
            later("startf", 1.0);
            break;
        }
        default:
            break;
    }
}

void HelloWorld::startf() {
    removeSprite(hoading);
    setIsTouchEnabled(true);
    setIsAccelerometerEnabled(true);
    schedule("addTarget", cintarval, [this](float) { addTarget(); });
    schedule("nextlevel", 30.0, [this](float) { nextlevel(); });
    schedule("addTarget1", 0.35, [this](float) { addTarget1(); });
    schedule("movesides", minterval, [this](float) { movesides(); });
    schedule("fuleonroad", 0.6, [this](float) { fuleonroad(); });
    schedule("scoreup", 0.5, [this](float) { scoreup(); });
    schedule("fuleadded", 17.85, [this](float) { fuleadded(); });
    schedule("bulletadded", 28.0, [this](float) { bulletadded(); });
    schedule("shildadded", 16.75, [this](float) { shildadded(); });
    scheduleUpdate("tick", [this](float dt) { tick(dt); });
    schedule("acc1stbypass", 0.1, [this](float) { acc1stbypass(); });
    later("acc2ndbypass", 1.0);
    acc = 0;
}

void HelloWorld::cstart() {
    schedule("addTarget", cintarval, [this](float) { addTarget(); });
}

// --- frame tick ------------------------------------------------------------------------------

void HelloWorld::tick(float dt) {
    if (!balleater)
        return;
    locy += dt * acc;
    if (grasson)
        placeCar();
    checkRoad();
    const Rect carRect = mainCar ? mainCar->boundingBox() : Rect{};

    if (fuleno <= 1) {
        loseByEmptyTank();
        return;
    }
    if (shildpresent && shild && platform::rectIntersectsRect(carRect, shild->boundingBox())) {
        collectShield();
    }
    if (fulethere && fuleicon && platform::rectIntersectsRect(carRect, fuleicon->boundingBox())) {
        collectFuel();
    }
    if (bulletthere && bulleton && platform::rectIntersectsRect(carRect, bulleton->boundingBox())) {
        collectBullets();
    }
    if (rprojthere)
        shootTraffic(arrrightbullet);
    if (lprojthere)
        shootTraffic(arrleftbullet);

    if (!blinkon)
        return;
    if (crashInto(arrSubSprites, carRect))
        return;
    if (!blinkon)
        return;
    crashInto(lefttreeno, carRect);
}

void HelloWorld::collectShield() {
    removeSprite(shild);
    vibrate();
    playEffect("beep.mp3");
    shildthere = false;
    blinkon = false;
    if (mainCar) {
        const Point at = mainCar->position();
        removeSprite(mainCar);
        mainCar = addSprite(scolor, kShieldCarRect, at);
    }
    later("shildgone", 5.0);
}

void HelloWorld::collectFuel() {
    removeSprite(fuleicon);
    vibrate();
    playEffect("beep.mp3");
    fulered = 100;
    if (Ficon) {
        removeSprite(Ficon);
        const engine::Size win = director().winSize();
        Ficon = addSprite("car_1.png", kGaugeRect, {win.width - 47.5f, win.height - 11});
    }
    if (noflb) {
        removeLabel(noflb);
        bfuellb = true;
    }
}

void HelloWorld::collectBullets() {
    removeSprite(bulleton);
    vibrate();
    playEffect("beep.mp3");
    setIsTouchEnabled(true);
    const engine::Size win = director().winSize();
    addSun(3.0f, 0.51f, 0.5f, {37.5f, win.height - 11});
    later("bulletglow", 0.512);
}

void HelloWorld::shootTraffic(SpriteList& bullets) {
    const SpriteList cars = arrSubSprites;  // hits change the list
    for (const auto& car : cars) {
        const Rect carRect = car->boundingBox();
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            const SpritePtr bullet = bullets[i];
            if (!platform::rectIntersectsRect(carRect, bullet->boundingBox()))
                continue;
            const Point at = car->position();
            removeChild(car.get(), true);
            eraseFrom(arrSubSprites, car.get());
            removeChild(bullet.get(), true);
            bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
            addSun(8.0f, 0.81f, 0.8f, at);
            score += 50;
            showScore();
            break;  // the car is gone: on with the next one
        }
    }
}

void HelloWorld::scoreup() {
    if (!fuleonce)
        return;
    score += 1;
    showScore();
}

// --- steering --------------------------------------------------------------------------------

void HelloWorld::accelerometerDidAccelerate(const views::UIAcceleration& acceleration) {
    acc = static_cast<float>(static_cast<double>(acc) * 0.1 + acceleration.x * 0.9 * 500);
}

void HelloWorld::placeCar() {
    removeSprite(mainCar);
    const float w = director().winSize().width;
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
    const engine::Size win = director().winSize();
    const bool offRoad = !firstcarpos && (locy <= 55 || locy >= win.width - 55);
    if (!offRoad) {
        fuleonce = true;
        return;
    }
    fuleonce = false;
    if (!bfuellb)
        return;
    bfuellb = false;
    noflb = addNotice("Come on Road", 15, {win.width / 2, win.height / 2 + 100});
    later("nofuellb1", 1.0);
}

void HelloWorld::acc1stbypass() {
    if (!firstcarpos) {
        unschedule("acc1stbypass");
        return;
    }
    if (locy >= 61.5f) {
        firstcarpos = false;
        unschedule("acc1stbypass");
    }
}

void HelloWorld::acc2ndbypass() {
    firstcarpos = false;
}

// --- road and roadside scrolling ---------------------------------------------------------------

void HelloWorld::movesides() {
    removeSprite(bicon);
    removeSprite(Ficon);
    removeSprite(navBar);
    removeLabel(lbscore);

    const engine::Size win = director().winSize();
    const float w = win.width;
    const float h = win.height;

    if (bfirstmove) {
        bfirstmove = false;
        if (fromnext) {
            fromnext = false;
            firstleft = addSprite("road_side_land_left.png", kStripRect, {24, h * 0.5f - 15});
            firstright = addSprite("road_side_land_right.png", kStripRect, {w - 24, h * 0.5f - 15});
        }
        if (firstleft)
            slide(firstleft, ftime, {24, -225}, &HelloWorld::firstmovedfinished);
        if (firstright) {
            slide(firstright, ftime, {w - 24, -225}, &HelloWorld::firstmovedfinished);
        }
    }

    auto leftStrip = addSprite("road_side_land_left.png", kStripRect, {24, h + 195});
    righttreeno.push_back(leftStrip);
    auto rightStrip = addSprite("road_side_land_right.png", kStripRect, {w - 24, h + 195});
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

    // The left strip drifts 3.5 points to the right on its way down.
    slide(leftStrip, mtime, {27.5f, -225}, &HelloWorld::leftmovedfinished);
    slide(leftTyre, mtime, {22.5f, static_cast<float>(r - 427)}, &HelloWorld::leftmovedfinished1);
    slide(rightStrip, mtime, {w - 24, -225}, &HelloWorld::rightmovedfinished);
    slide(rightTyre, mtime, {w - 22.5f, static_cast<float>(r - 427)},
          &HelloWorld::leftmovedfinished1);

    // The top bar goes on again after the new scenery, so it is drawn over it.
    navBar = addSprite("navigation_bar.png", makeRect(0, 0, 320, 30), {w * 0.5f, h - 15});
    if (bulletred >= 1 && bulletred <= 5) {
        bicon = addSprite(formatted("b-%d.png", bulletred), kBulletGaugeRect,
                          {bulletred == 1 ? 33.0f : 36.0f, h - 13});
    }
    if (fuleno >= 1 && fuleno <= 20) {
        Ficon = addSprite(formatted("car_%d.png", 21 - fuleno), kGaugeRect, {w - 47.5f, h - 11});
        if (fuleno <= 3)
            raiseFuelWarning();
    }
    lbscore = engine::Label::create(strscore, "TrebuchetMS-Bold", 15);
    lbscore->setPosition({182, h - 13});
    lbscore->setColor(kScoreColor);
    addChild(lbscore);
    if (const char* lights = crashLightsImage(dcount); lights && crashind) {
        removeSprite(crashind);
        crashind = addSprite(lights, kCrashLightsRect, {130, h - 12});
    }
}

void HelloWorld::firstmovedfinished(engine::Node* sender) {
    removeChild(sender, true);
    if (firstleft.get() == sender)
        firstleft = nullptr;
    if (firstright.get() == sender)
        firstright = nullptr;
}

void HelloWorld::leftmovedfinished(engine::Node* sender) {
    removeChild(sender, true);
    eraseFrom(righttreeno, sender);
}

void HelloWorld::leftmovedfinished1(engine::Node* sender) {
    removeChild(sender, true);
    eraseFrom(lefttreeno, sender);
}

void HelloWorld::rightmovedfinished(engine::Node* sender) {
    removeChild(sender, true);
    eraseFrom(righttreeno, sender);
}

// --- traffic and lane strokes ------------------------------------------------------------------

void HelloWorld::addTarget() {
    const bool rightBand = (arc4random() & 1u) != 0;
    const int low = rightBand ? 187 : 72;
    const int high = rightBand ? 244 : 134;
    const engine::Size win = director().winSize();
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
    const engine::Size win = director().winSize();
    BackGroundTemp = engine::Sprite::create("road_stroke_2.png", makeRect(0, 0, 10, 50));
    const float height = BackGroundTemp->contentSize().height;
    BackGroundTemp->setPosition({win.width * 0.5f, win.height - 0.5f * height - 30});
    addChild(BackGroundTemp);
    slide(BackGroundTemp, 0.6f, {160, -0.5f * height}, &HelloWorld::spriteMoveFinished);
}

void HelloWorld::spriteMoveFinished(engine::Node* sender) {
    removeChild(sender, true);
    if (BackGroundTemp.get() == sender)
        BackGroundTemp = nullptr;
}

void HelloWorld::spriteMoveFinished1(engine::Node* sender) {
    removeChild(sender, true);
    eraseFrom(arrSubSprites, sender);
}

// --- levels ----------------------------------------------------------------------------------

void HelloWorld::nextlevel() {
    const engine::Size win = director().winSize();
    const float w = win.width;
    const float h = win.height;
    levelup += 1;
    unschedule("movesides");
    unschedule("addTarget");
    minterval = shortened(minterval);
    mtime = shortened(mtime);
    ftime = shortened(ftime);
    cintarval = shortened(cintarval);
    ctime1 = shortened(ctime1);
    ctime2 = shortened(ctime2);

    for (const auto& tyre : lefttreeno) removeChild(tyre.get(), true);
    lefttreeno.clear();
    for (const auto& strip : righttreeno) removeChild(strip.get(), true);
    righttreeno.clear();
    removeSprite(firstleft);
    removeSprite(firstright);

    // A pair over the visible roadside, held by no field, so the roadside shows no gap.
    auto left = addSprite("road_side_land_left.png", kStripRect, {24, h * 0.5f - 15});
    auto right = addSprite("road_side_land_right.png", kStripRect, {w - 24, h * 0.5f - 15});
    slide(left, mtime, {24, -225}, &HelloWorld::firstmovedfinished);
    slide(right, mtime, {w - 24, -225}, &HelloWorld::firstmovedfinished);

    bfirstmove = true;
    fromnext = true;
    schedule("movesides", minterval, [this](float) { movesides(); });
    later("cstart", 25.5);
}

// --- fuel gauge ------------------------------------------------------------------------------

int HelloWorld::fuelStep(int fuel, int previous) {
    if (fuel > 100)
        return previous;
    if (fuel <= 5)
        return 1;
    return (fuel + 4) / 5;
}

void HelloWorld::fuleonroad() {
    fulered -= fuleonce ? 1 : 2;
    fuleno = fuelStep(fulered, fuleno);
    const engine::Size win = director().winSize();
    if (fuleno < 1)
        return;
    if (!Ficon)
        return;
    removeSprite(Ficon);
    if (fuleno > 20)
        return;
    Ficon = addSprite(formatted("car_%d.png", 21 - fuleno), kGaugeRect,
                      {win.width - 47.5f, win.height - 11});
    if (fuleno <= 3)
        raiseFuelWarning();
}

void HelloWorld::raiseFuelWarning() {
    if (!bfuellb)
        return;
    bfuellb = false;
    const engine::Size win = director().winSize();
    noflb = addNotice("Fuel Reducing", 15, {win.width * 0.5f, win.height * 0.5f + 100});
    later("nofuellb1", 1.0);
}

void HelloWorld::nofuellb1() {
    if (!noflb)
        return;
    removeLabel(noflb);
    later("nofuellb2", 1.0);
}

void HelloWorld::nofuellb2() {
    bfuellb = true;
}

void HelloWorld::nofuellb3() {
    removeLabel(lbcrashno);
}

// --- pick-ups --------------------------------------------------------------------------------

int HelloWorld::pickupX() {
    // The band is chosen once; the position is drawn again until it is more than 20 points
    // from the last traffic car. At least 16 of the band's 57 places are always allowed.
    const int base = (arc4random() & 1u) ? 187 : 77;
    for (;;) {
        const int x = base + static_cast<int>(arc4random() % 57);
        if (x < carx - 20 || x > carx + 20)
            return x;
    }
}

HelloWorld::SpritePtr HelloWorld::spawnPickup(const char* image, Rect source, bool& flag,
                                              Callback done) {
    const engine::Size win = director().winSize();
    flag = true;
    auto sprite = engine::Sprite::create(image, source);
    const auto x = static_cast<float>(pickupX());
    sprite->setPosition({x, win.height - sprite->contentSize().height * 0.5f - 30});
    addChild(sprite);
    slide(sprite, 1.3f, {x, -35}, done);
    return sprite;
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
    fulethere = false;
    removeChild(sender, true);
    if (fuleicon.get() == sender)
        fuleicon = nullptr;
}

void HelloWorld::bulletMoveFinished1(engine::Node* sender) {
    bulletthere = false;
    removeChild(sender, true);
    if (bulleton.get() == sender)
        bulleton = nullptr;
}

void HelloWorld::shildMoveFinished1(engine::Node* sender) {
    shildpresent = false;
    removeChild(sender, true);
    if (shild.get() == sender)
        shild = nullptr;
}

void HelloWorld::replaceCarImage(const std::string& image, Rect source) {
    if (!mainCar)
        return;
    const Point at = mainCar->position();
    removeSprite(mainCar);
    mainCar = addSprite(image, source, at);
}

void HelloWorld::shildgone() {
    shildpresent = false;
    shildthere = true;
    replaceCarImage(ccolor, kCarRect);
    schedule("shildgone1", 0.5, [this](float) { shildgone1(); });
    later("shildgone2", 3.1);
}

void HelloWorld::shildgone1() {
    if (shildthere) {
        shildpresent = true;
        shildthere = false;
        replaceCarImage(scolor, kShieldCarRect);
    } else {
        shildpresent = false;
        shildthere = true;
        replaceCarImage(ccolor, kCarRect);
    }
}

void HelloWorld::shildgone2() {
    shildpresent = false;
    shildthere = true;
    blinkon = true;
    replaceCarImage(ccolor, kCarRect);
    unschedule("shildgone1");
}

void HelloWorld::bulletglow() {
    const engine::Size win = director().winSize();
    // At 0 the last gauge stays beneath the new one; below 0 there is none to remove.
    if (bulletred > 0)
        removeSprite(bicon);
    bicon = addSprite("b-5.png", kBulletGaugeRect, {36, win.height - 13});
    bulletred = 5;
}

// --- shooting --------------------------------------------------------------------------------

void HelloWorld::touchesBegan(const std::vector<views::UITouch>&) {}

void HelloWorld::touchesEnded(const std::vector<views::UITouch>& touches) {
    if (touches.empty())
        return;
    const engine::Size win = director().winSize();
    const views::UITouch& touch = touches.front();
    const Point p = director().convertToGL(touch.locationInView(touch.view));
    if (!mainCar || p.x < 0 || p.x > win.width || p.y < 0 || p.y > win.height - 47)
        return;

    bulletred -= 1;
    if (bulletred < 0) {
        if (!bnobullet)
            return;
        bnobullet = false;
        balert = addNotice("NO Bullet", 20, {win.width * 0.5f, win.height * 0.5f});
        later("touchbullet", 1.0);
        removeSprite(bicon);
        return;
    }
    if (bulletred >= 1 && bulletred <= 5) {
        removeSprite(bicon);
        bicon =
            addSprite(formatted("b-%d.png", bulletred), kBulletGaugeRect, {36, win.height - 13});
    }
    touchbypass();
}

void HelloWorld::touchbypass() {
    if (!mainCar)
        return;
    const float h = director().winSize().height;
    const Point car = mainCar->position();
    const engine::Size carSize = mainCar->contentSize();

    auto right = engine::Sprite::create("bullet_from_car.png", kBulletRect);
    const engine::Size b = right->contentSize();
    right->setPosition({car.x + carSize.width * 0.5f + b.width * 0.5f,
                        car.y + carSize.height * 0.5f + b.height * 0.5f});
    addChild(right);
    arrrightbullet.push_back(right);
    rprojthere = true;

    auto left = engine::Sprite::create("bullet_from_car.png", kBulletRect);
    left->setPosition({car.x - carSize.width * 0.5f - b.width * 0.5f,
                       car.y + carSize.height * 0.5f + b.height * 0.5f});
    addChild(left);
    arrleftbullet.push_back(left);
    lprojthere = true;

    slide(right, 1.5f, {right->position().x, h + b.height * 0.5f}, &HelloWorld::projMoveFinished);
    slide(left, 1.5f, {left->position().x, h + b.height * 0.5f}, &HelloWorld::projMoveFinished1);
}

void HelloWorld::touchbullet() {
    bnobullet = true;
    removeLabel(balert);
}

void HelloWorld::projMoveFinished(engine::Node* sender) {
    rprojthere = false;
    removeChild(sender, true);
    eraseFrom(arrrightbullet, sender);
}

void HelloWorld::projMoveFinished1(engine::Node* sender) {
    lprojthere = false;
    removeChild(sender, true);
    eraseFrom(arrleftbullet, sender);
}

// --- crashes and the lost race -------------------------------------------------------------------

bool HelloWorld::crashInto(SpriteList& obstacles, const Rect& carRect) {
    const SpriteList candidates = obstacles;  // a crash changes the list
    for (const auto& obstacle : candidates) {
        if (platform::rectIntersectsRect(carRect, obstacleRect(*obstacle))) {
            crash(obstacle, obstacles);
            return true;
        }
    }
    return false;
}

void HelloWorld::crash(const SpritePtr& obstacle, SpriteList& list) {
    dcount += 1;
    if (dcount == 4) {
        loseByCrashes();  // the obstacle stays where it is
        return;
    }
    vibrate();  // the first two crashes vibrate and make no sound
    const Point at = obstacle->position();
    removeChild(obstacle.get(), true);
    eraseFrom(list, obstacle.get());
    addSun(35.0f, 1.0f, 1.1f, at);
    if (dcount != 2 && dcount != 3)
        return;
    if (!crashind)
        return;
    const engine::Size win = director().winSize();
    removeSprite(crashind);
    crashind = addSprite(crashLightsImage(dcount), kCrashLightsRect, {130, win.height - 12});
    if (!bcrashno)
        return;
    removeLabel(lbcrashno);
    lbcrashno = addNotice(dcount == 2 ? "First Crash" : "Second Crash", 15,
                          {win.width / 2, win.height / 2 - 100});
    later("nofuellb3", 1.0);
}

void HelloWorld::stopRaceTimers() {
    for (const char* selector :
         {"tick", "movesides", "addTarget", "nextlevel", "addTarget1", "shildadded", "bulletadded",
          "scoreup", "fuleonroad", "fuleadded"}) {
        unschedule(selector);
    }
    // A level change's cstart would start the traffic again on the stopped road.
    cancelDelayedCall("cstart");
}

// A fresh road and roadside over the moving scenery; the top bar stays above it.
void HelloWorld::layFreshRoad(float stripY) {
    const engine::Size win = director().winSize();
    addSprite("road.png", kRoadRect, {win.width / 2, win.height / 2 - 20});
    removeSprite(firstleft);
    removeSprite(firstright);
    firstleft = addSprite("road_side_land_left.png", kStripRect, {24, stripY});
    firstright = addSprite("road_side_land_right.png", kStripRect, {win.width - 24, stripY});
}

void HelloWorld::loseByCrashes() {
    playEffect("Car_Crash_3.mp3");
    const engine::Size win = director().winSize();
    const Point at = mainCar ? mainCar->position() : Point{win.width / 2, 60};
    balleater = false;
    layFreshRoad(win.height / 2 - 15);
    stopRaceTimers();
    removeSprite(mainCar);
    setIsTouchEnabled(false);
    emitter1 = addSun(35.0f, 1.2f, 1.3f, at);
    addNotice("Sorry You Lose", 20, {win.width / 2, win.height / 2});
    later("gotomenu", 1.5);
}

void HelloWorld::loseByEmptyTank() {
    const engine::Size win = director().winSize();
    stopRaceTimers();
    // The strips lie 5 points lower than at the start.
    layFreshRoad(win.height / 2 - 20);
    if (mainCar)
        replaceCarImage(ccolor, kCarRect);  // unshielded, even during a shield
    addNotice("Sorry You Lose", 20, {win.width / 2, win.height / 2});
    later("gotomenu", 1.5);
}

// --- race end and name entry ---------------------------------------------------------------------

void HelloWorld::gotomenu() {
    if (emitter1) {
        removeChild(emitter1.get(), true);
        emitter1 = nullptr;
    }
    scoreormenu();
}

std::shared_ptr<views::UIAlertView> HelloWorld::makeAlert(std::string title, std::string message,
                                                          std::vector<std::string> buttons,
                                                          int tag) {
    auto alert =
        views::UIAlertView::create(std::move(title), std::move(message),
                                   weakAs<views::UIAlertViewDelegate>(), std::move(buttons));
    myview->addSubview(alert);
    alert->setTag(tag);
    shownAlerts_.push_back(alert);
    return alert;
}

void HelloWorld::scoreormenu() {
    // The window keeps a showing alert alive; the layer lets go of it at once.
    makeAlert("Score", "Do you want to post your Score", {"YES", "NO"}, 1)->show();
}

void HelloWorld::alertbypass() {
    myAlertView1 = makeAlert("Please Enter Your Name", "\n\n\n", {"OK"}, 2);
    addtitle = views::UITextField::create(makeRect(30, 50, 220, 30));
    addtitle->setFont(views::UIFont::boldSystemFontOfSize(22));
    addtitle->setTextColor(views::UIColor::blackColor());
    addtitle->setBackgroundColor(views::UIColor::whiteColor());
    addtitle->setBorderStyle(views::UITextBorderStyle::RoundedRect);
    addtitle->setBorderStyle(views::UITextBorderStyle::None);
    addtitle->setDelegate(weakAs<views::UITextFieldDelegate>());
    addtitle->setReturnKeyType(views::UIReturnKeyType::Done);
    addtitle->setPlaceholder("Name:");
    addtitle->setKeyboardType(views::UIKeyboardType::ASCIICapable);
    addtitle->setAutocapitalizationType(views::UITextAutocapitalizationType::Words);
    addtitle->setClearButtonMode(views::UITextFieldViewMode::WhileEditing);
    addtitle->setAutocorrectionType(views::UITextAutocorrectionType::No);
    myAlertView1->addSubview(addtitle);
    myAlertView1->show();
    myAlertView1->setTransform({0, 70});
    addtitle->becomeFirstResponder();
}

void HelloWorld::alertbypass1() {
    makeAlert("Sorry", "Give Your Name", {"OK"}, 3)->show();
}

void HelloWorld::alertbypass2() {
    if (!myAlertView1 || !addtitle)
        return;
    myAlertView1->setTransform({0, 70});
    addtitle->becomeFirstResponder();
    myAlertView1->show();
}

void HelloWorld::leaveFor(std::shared_ptr<engine::Scene> next) {
    if (myview) {
        myview->removeFromSuperview();
        myview.reset();
    }
    director().replaceScene(std::move(next));
}

void HelloWorld::alertViewClickedButtonAtIndex(views::UIAlertView& alert, int buttonIndex) {
    if (alert.tag() == 1) {
        if (buttonIndex == 0) {
            alertbypass();
        } else if (buttonIndex == 1) {
            leaveFor(menu_screen::scene());
        }
    }
    if (alert.tag() == 2 && buttonIndex == 0 && addtitle) {
        if (addtitle->text().empty()) {
            alertbypass1();
        } else {
            if (app) {
                score_board::recordScore(app->arrScore(), app->arrPlayerName(), strscore,
                                         addtitle->text());
                // Saved at once, so a new entry survives a crash or a kill of the process.
                app->writeDataToFile();
            }
            addtitle->resignFirstResponder();
            leaveFor(score_screen::scene());
        }
    }
    if (alert.tag() == 3 && buttonIndex == 0)
        alertbypass2();
}

bool HelloWorld::textFieldShouldBeginEditing(views::UITextField&) {
    return true;
}

bool HelloWorld::textFieldShouldEndEditing(views::UITextField&) {
    return true;
}

bool HelloWorld::textFieldShouldReturn(views::UITextField& field) {
    field.resignFirstResponder();
    return true;
}

bool HelloWorld::keyPressed(platform::Key key) {
    if (key == platform::Key::Escape)
        return true;
    return engine::Layer::keyPressed(key);
}
