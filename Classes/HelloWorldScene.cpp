// The race's set-up, its start countdown, the frame tick, the tables of its timers and
// delayed calls, its field description, and the pieces every room of the race shares.

#include "HelloWorldScene.h"

#include <cassert>
#include <cstdio>
#include <ctime>
#include <type_traits>
#include <variant>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/sprite_frame_cache.h"
#include "ghost_car.h"
#include "race_layout.h"
#include "race_rules.h"
#include "run_replay.h"
#include "run_shelf.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

using engine::Director;
using platform::makeRect;
using platform::Point;
using platform::Rect;
using namespace race_layout;

namespace {

Director& director() {
    return Director::sharedDirector();
}

// The pattern must hold exactly one int conversion: "fstart%d.png" with 3 gives "fstart3.png". The
// buffer takes 31 characters and the terminator, and snprintf cuts a longer result short instead
// of overrunning it.
std::string formatted(const char* pattern, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

// Every timer the race schedules on itself, by the name it goes by: an operation called
// every `interval` seconds, or every `pace` seconds for the paces that levels shorten, or
// (the tick) every frame with the elapsed time.
struct RaceTimer {
    std::string_view selector;
    // A row sets either this or frameOperation. startTimer looks at frameOperation first, and a
    // row that has one never uses its interval or pace.
    void (HelloWorld::*operation)() = nullptr;
    void (HelloWorld::*frameOperation)(float) = nullptr;
    double interval = 0;
    // A pointer to the member, not its value, because the table is constant while the pace belongs
    // to one race and changes during it. When set, it takes precedence over interval.
    float HelloWorld::*pace = nullptr;
};
constexpr RaceTimer kRaceTimers[] = {
    {.selector = "hoadingchanged", .operation = &HelloWorld::hoadingchanged, .interval = 1.0},
    {.selector = "tick", .frameOperation = &HelloWorld::tick},
    {.selector = "addTarget", .operation = &HelloWorld::addTarget, .pace = &HelloWorld::cintarval},
    {.selector = "movesides", .operation = &HelloWorld::movesides, .pace = &HelloWorld::minterval},
    {.selector = "nextlevel", .operation = &HelloWorld::nextlevel, .interval = 30.0},
    {.selector = "addTarget1", .operation = &HelloWorld::addTarget1, .interval = 0.35},
    {.selector = "fuleonroad", .operation = &HelloWorld::fuleonroad, .interval = 0.6},
    {.selector = "scoreup", .operation = &HelloWorld::scoreup, .interval = 0.5},
    {.selector = "fuleadded", .operation = &HelloWorld::fuleadded, .interval = 17.85},
    {.selector = "bulletadded", .operation = &HelloWorld::bulletadded, .interval = 28.0},
    {.selector = "shildadded", .operation = &HelloWorld::shildadded, .interval = 16.75},
    {.selector = "acc1stbypass", .operation = &HelloWorld::acc1stbypass, .interval = 0.1},
    {.selector = "shildgone1", .operation = &HelloWorld::shildgone1, .interval = 0.5},
};

// Every operation the race asks for by a delayed call, by the name the call goes by.
struct DelayedOperation {
    // The same text is the key handed to the scheduler, so cancelLater finds a pending call by the
    // name that later used.
    std::string_view selector;
    void (HelloWorld::*operation)();
};
// This table and kRaceTimers are searched separately: "startf" can be asked for with later but not
// startTimer, and "tick" the other way round.
constexpr DelayedOperation kDelayedOperations[] = {
    {"startf", &HelloWorld::startf},         {"acc2ndbypass", &HelloWorld::acc2ndbypass},
    {"cstart", &HelloWorld::cstart},         {"nofuellb1", &HelloWorld::nofuellb1},
    {"nofuellb2", &HelloWorld::nofuellb2},   {"nofuellb3", &HelloWorld::nofuellb3},
    {"shildgone", &HelloWorld::shildgone},   {"shildgone2", &HelloWorld::shildgone2},
    {"bulletglow", &HelloWorld::bulletglow}, {"touchbullet", &HelloWorld::touchbullet},
    {"gotomenu", &HelloWorld::gotomenu},
};

// Walks the table in order and gives the first match, or null if there is none. The result points
// into a constexpr table at namespace scope, so it stays valid for the whole program and callers
// may keep it.
template <class Entry, std::size_t N>
const Entry* entryNamed(const Entry (&table)[N], std::string_view selector) {
    for (const Entry& entry : table) {
        if (entry.selector == selector)
            return &entry;
    }
    return nullptr;
}

// With NDEBUG defined the assert is gone and an unknown name comes back as null, so callers test
// the result before they use it.
const RaceTimer* raceTimer(std::string_view selector) {
    const RaceTimer* timer = entryNamed(kRaceTimers, selector);
    assert(timer != nullptr && "the race has no timer of this name");
    return timer;
}

const DelayedOperation* delayedOperation(std::string_view selector) {
    const DelayedOperation* entry = entryNamed(kDelayedOperations, selector);
    assert(entry != nullptr && "the race has no delayed operation of this name");
    return entry;
}

// --- the state dump's fields ------------------------------------------------------------------

template <class T>
using RaceMemberOf = T HelloWorld::*;
using RaceMember = std::variant<
    RaceMemberOf<HelloWorld::SpritePtr>, RaceMemberOf<HelloWorld::LabelPtr>,
    RaceMemberOf<std::shared_ptr<engine::ParticleSun>>, RaceMemberOf<HelloWorld::SpriteList>,
    RaceMemberOf<std::vector<std::string>>, RaceMemberOf<bool>, RaceMemberOf<int>,
    RaceMemberOf<float>, RaceMemberOf<std::string>, RaceMemberOf<vantrelAppDelegate*>,
    RaceMemberOf<std::shared_ptr<views::UIView>>, RaceMemberOf<std::shared_ptr<views::UITextField>>,
    RaceMemberOf<std::shared_ptr<views::UIAlertView>>>;
// Ties a printed name to a pointer to member, so one constant table serves any race object. A
// field of a new type also needs an alternative in RaceMember and a describeField overload that
// accepts it, or describeFields does not compile.
struct RaceField {
    std::string_view name;
    RaceMember member;
};
// Every field of the race, by its own name, in the dump's order (`app` is the delegate's
// class name).
constexpr RaceField kRaceFields[] = {
    {"BackGroundTemp", &HelloWorld::BackGroundTemp},
    {"mainCar", &HelloWorld::mainCar},
    {"arrSubSprites", &HelloWorld::arrSubSprites},
    {"arrCarImage", &HelloWorld::arrCarImage},
    {"balleater", &HelloWorld::balleater},
    {"app", &HelloWorld::app},
    {"lprojthere", &HelloWorld::lprojthere},
    {"rprojthere", &HelloWorld::rprojthere},
    {"lefttree", &HelloWorld::lefttree},
    {"righttree", &HelloWorld::righttree},
    {"navBar", &HelloWorld::navBar},
    {"bicon", &HelloWorld::bicon},
    {"Ficon", &HelloWorld::Ficon},
    {"lbscore", &HelloWorld::lbscore},
    {"score", &HelloWorld::score},
    {"strscore", &HelloWorld::strscore},
    {"emitter1", &HelloWorld::emitter1},
    {"acc", &HelloWorld::acc},
    {"firstleft", &HelloWorld::firstleft},
    {"firstright", &HelloWorld::firstright},
    {"lefttreeno", &HelloWorld::lefttreeno},
    {"righttreeno", &HelloWorld::righttreeno},
    {"locy", &HelloWorld::locy},
    {"grasson", &HelloWorld::grasson},
    {"shildthere", &HelloWorld::shildthere},
    {"shild", &HelloWorld::shild},
    {"shildpresent", &HelloWorld::shildpresent},
    {"fuleno", &HelloWorld::fuleno},
    {"fulered", &HelloWorld::fulered},
    {"fuleonce", &HelloWorld::fuleonce},
    {"fuleicon", &HelloWorld::fuleicon},
    {"fulethere", &HelloWorld::fulethere},
    {"bulletred", &HelloWorld::bulletred},
    {"bulletthere", &HelloWorld::bulletthere},
    {"bulleton", &HelloWorld::bulleton},
    {"startup", &HelloWorld::startup},
    {"hoading", &HelloWorld::hoading},
    {"dcount", &HelloWorld::dcount},
    {"carx", &HelloWorld::carx},
    {"bfirstmove", &HelloWorld::bfirstmove},
    {"firstcarpos", &HelloWorld::firstcarpos},
    {"balert", &HelloWorld::balert},
    {"bnobullet", &HelloWorld::bnobullet},
    {"arrleftbullet", &HelloWorld::arrleftbullet},
    {"arrrightbullet", &HelloWorld::arrrightbullet},
    {"noflb", &HelloWorld::noflb},
    {"bfuellb", &HelloWorld::bfuellb},
    {"crashind", &HelloWorld::crashind},
    {"ccolor", &HelloWorld::ccolor},
    {"bcrashno", &HelloWorld::bcrashno},
    {"lbcrashno", &HelloWorld::lbcrashno},
    {"scolor", &HelloWorld::scolor},
    {"levelup", &HelloWorld::levelup},
    {"minterval", &HelloWorld::minterval},
    {"mtime", &HelloWorld::mtime},
    {"ftime", &HelloWorld::ftime},
    {"fromnext", &HelloWorld::fromnext},
    {"cintarval", &HelloWorld::cintarval},
    {"ctime1", &HelloWorld::ctime1},
    {"ctime2", &HelloWorld::ctime2},
    {"myview", &HelloWorld::myview},
    {"addtitle", &HelloWorld::addtitle},
    {"myAlertView1", &HelloWorld::myAlertView1},
    {"blinkon", &HelloWorld::blinkon},
};

// A sprite, label or emitter field gives its image, frame or text; a view field its class.
template <class Child>
void describeField(engine::NodeFieldVisitor& v, std::string_view name,
                   const std::shared_ptr<Child>& child) {
    // The cast picks the visitor's overload for nodes or for views at compile time. An empty field
    // is passed on as a null pointer, so the visitor still gets its name.
    if constexpr (std::is_base_of_v<engine::Node, Child>)
        v.field(name, static_cast<const engine::Node*>(child.get()));
    else
        v.field(name, static_cast<const views::UIView*>(child.get()));
}
void describeField(engine::NodeFieldVisitor& v, std::string_view name,
                   const HelloWorld::SpriteList& list) {
    // Only the number of sprites is reported, not the sprites themselves.
    v.fieldCount(name, list.size());
}
void describeField(engine::NodeFieldVisitor& v, std::string_view name, const std::string& text) {
    v.field(name, std::string_view(text));
}
// The constraint keeps this template to numbers, bool and lists of strings. Without it the
// template would also compete for the shared pointers, sprite lists and single strings that have
// overloads of their own.
template <class Value>
requires std::is_arithmetic_v<Value> || std::is_same_v<Value, std::vector<std::string>>
void describeField(engine::NodeFieldVisitor& v, std::string_view name, const Value& value) {
    v.field(name, value);
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------------

std::shared_ptr<engine::Scene> HelloWorld::scene() {
    // No setup is handed over on this path, so setupGiven_ stays false and init takes the colour
    // from the delegate and the seed from the application.
    return engine::Scene::withLayer<HelloWorld>();
}

// The layer is put together by hand because the setup must be in place before init runs: init
// reads it to seed the random numbers, start the recorder and choose the car pictures. Setting it
// afterwards would leave a race built on the default seed and colour.
std::shared_ptr<engine::Scene> HelloWorld::scene(const RaceSetup& setup) {
    auto scene = engine::Scene::create();
    auto layer = std::make_shared<HelloWorld>();
    layer->setup_ = setup;
    layer->setupGiven_ = true;
    layer->init();
    scene->addChild(layer);
    return scene;
}

HelloWorld* HelloWorld::running() {
    // Gives null both when no layer is running and when the running layer is of another class, so
    // callers must test the result.
    return dynamic_cast<HelloWorld*>(director().runningLayer());
}

HelloWorld::HelloWorld() = default;

HelloWorld::~HelloWorld() {
    // A race left before it was lost (the game closed) is kept unfinished.
    if (!setup_.playsRun && recorder_.steps() > 0 && !recorder_.ended() &&
        views::UIApplication::exists()) {
        // The fields are still whole in the destructor's body, so run() can read the recorder and
        // the score. A race that went through endRun counts as ended and is not kept a second time
        // here.
        RunShelf(views::UIApplication::sharedApplication().documentsFolder()).keepRecent(run());
    }
}

bool HelloWorld::init() {
    if (views::UIView* glView = director().openGLView())
        glView->setUserInteractionEnabled(true);
    attachViews();

    // The traffic is the ten car images other than the player's, with "car1.png" in the slot
    // of the player's image. The store holds only these three colours and defaults to red, so
    // any other value (a hand-edited file) drives the red car too.
    if (!setupGiven_) {
        // Without a delegate the car is red, and without an application the seed keeps its default
        // of 0, so a race can be set up with neither.
        setup_.carColour = app ? app->carcolor() : std::string("red");
        if (views::UIApplication::exists())
            setup_.seed = views::UIApplication::sharedApplication().nextRaceSeed();
    }
    // This check also covers a colour given through a RaceSetup. It corrects setup_ itself before
    // the recorder is made, so the run is recorded with the colour really driven: "blue" is stored
    // as "red".
    if (setup_.carColour != "green" && setup_.carColour != "yellow")
        setup_.carColour = "red";
    const std::string& colour = setup_.carColour;
    // Seeding comes before the first draw from arc4random, so the race's sequence starts from the
    // seed that the recorder stores.
    random_.seed(setup_.seed);
    // The last argument is the wall-clock time in seconds for a race the player drives, and 0 for
    // one that plays a recorded run.
    recorder_ = RunRecorder(setup_.seed, colour,
                            setup_.playsRun ? 0 : static_cast<std::int64_t>(std::time(nullptr)));
    // The three lists differ only in the slot of the player's own picture. Index 4 is "car6.png"
    // for green and red but "car1.png" for yellow; index 9 is "car11.png" for yellow and red but
    // "car1.png" for green. A drawn index therefore means the same car in all other slots.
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

    // Must follow the choice of colour, since it loads ccolor, scolor and the pictures in
    // arrCarImage.
    preloadAssets();

    const engine::Size win = winSize();

    // From here on the order of the calls is the stacking order: the road goes in first and the
    // later pieces lie over it.
    addSprite("road.png", kRoadRect, {win.width / 2, win.height / 2 - 20});
    // The fixed roadside strips stay under everything for the whole race.
    addRoadsides(win.height / 2 - 15);
    // This second pair lies exactly over the fixed one and is the pair the race holds on to. The
    // pair before it is kept in no field, so removing firstleft or firstright uncovers it instead
    // of a bare edge.
    std::tie(firstleft, firstright) = addRoadsides(win.height / 2 - 15);

    showNavBar();
    showBulletGauge("b-5.png", hud().bulletGauge);
    showFuelGauge("car_1.png");

    addScoreLabel();

    mainCar = addSprite(ccolor, kCarRect, {160, 60});

    setStartBoard("hstart1.plist", "fstart%d.png");

    showCrashLights(race_rules::crashLightsImage(dcount));

    // The first board is already up when this timer starts, so it is shown for a full second
    // before the first change.
    startTimer("hoadingchanged");
    return true;
}

void HelloWorld::describeFields(engine::NodeFieldVisitor& v) const {
    for (const RaceField& entry : kRaceFields) {
        std::visit(
            [&](auto member) {
                // The delegate is the one raw pointer among the member types and no describeField
                // overload takes it. Since the lambda is generic, the branch not chosen is never
                // compiled for that type.
                if constexpr (std::is_same_v<decltype(member), RaceMemberOf<vantrelAppDelegate*>>)
                    describeApp(v);
                else
                    describeField(v, entry.name, this->*member);
            },
            entry.member);
    }
}

// --- start countdown and race start -----------------------------------------------------------

void HelloWorld::preloadAssets() {
    if (!director().draws())
        return;  // a race played only to check its run shows and plays nothing
    // Everything the race may show or play, loaded while the scene is made: a picture, font or
    // sound first needed in the middle of the race (a new car colour, a gauge step, the next
    // start lights, the first crash) would otherwise be loaded in that frame, which would
    // then come late.
    std::vector<std::string> pictures = {"road.png",
                                         "road_side_land_left.png",
                                         "road_side_land_right.png",
                                         "road_stroke_2.png",
                                         "navigation_bar.png",
                                         "tyre.png",
                                         "fuel_icon.png",
                                         "bullet_icon.png",
                                         "shield_icon.png",
                                         "bullet_from_car.png",
                                         "start_img.png",
                                         ccolor,
                                         scolor};
    // These add the ten traffic pictures, then every gauge step by the same race_rules functions
    // that name them. The loop bounds must cover the steps the race can show, or the missing
    // picture is loaded in mid-race after all.
    pictures.insert(pictures.end(), arrCarImage.begin(), arrCarImage.end());
    for (int step = 1; step <= 20; ++step) pictures.push_back(race_rules::fuelGaugeImage(step));
    for (int bullets = 1; bullets <= 5; ++bullets)
        pictures.push_back(race_rules::bulletGaugeImage(bullets));
    for (int count = 1; count <= 4; ++count)
        pictures.push_back(race_rules::crashLightsImage(count));
    director().textureCache().preload(pictures);
    for (const char* atlas : {"hstart1.plist", "hstart2.plist", "hstart3.plist"})
        director().spriteFrameCache().addSpriteFramesWithFile(atlas);
    // Finding a font asks the system's font configuration; decoding a sound is a few
    // milliseconds of MP3.
    // The race-end dialogues write in the bold system font (only its name is looked up).
    const std::string dialogueFont = views::UIFont::boldSystemFontOfSize(0).name;
    for (const std::string& font :
         {std::string(kNoticeFont), std::string(kScoreFont), dialogueFont})
        director().fonts().resolve(font);
    for (const char* effect : {"beep.mp3", "Car_Crash_3.mp3"})
        director().audioPlayer().loadEffect(effect);
    // Text, font, size and colour are the ones addNotice uses. If one side changes alone, what is
    // prepared here no longer matches the label that is shown.
    for (const Notice& notice : kNotices)
        engine::Label::prepare(notice.text, kNoticeFont, notice.size, kNoticeColor);
}

// Frames are numbered from 1 to 5 in each atlas, so "nstart%d.png" asks for nstart1.png up to
// nstart5.png. Five frames at 0.2 seconds make one second, the same as the interval of
// hoadingchanged, so each board plays through about once.
void HelloWorld::setStartBoard(const char* atlas, const char* framePattern) {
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
    // An empty sprite stands in when the first frame is missing, so placing, adding and later
    // removing the board need no special case.
    if (!hoading)
        hoading = std::make_shared<engine::Sprite>();
    hoading->setPosition({winSize().width / 2, 225});
    // Looping is started only when at least one frame was found; an animation without frames would
    // have nothing to step through.
    if (!list.empty()) {
        hoading->runAction(engine::RepeatForever::create(engine::Animate::create(walk, false)));
    }
    addChild(hoading);
}

// Called once a second from init on, with startup as the state: second 1 brings the hstart2 board,
// second 2 the hstart3 board, second 3 the start picture. startf follows one second later, so the
// race begins about four seconds after init. Each step removes the old board first, because
// setStartBoard overwrites hoading and the old sprite would stay on the layer.
void HelloWorld::hoadingchanged() {
    switch (startup) {
        case 1:
            startup = 2;
            removeField(hoading);
            setStartBoard("hstart2.plist", "nstart%d.png");
            break;
        case 2:
            startup = 3;
            removeField(hoading);
            setStartBoard("hstart3.plist", "rstart%d.png");
            break;
        case 3:
            // startup stays at 3, so without this stop the step would repeat each second and ask
            // for startf again.
            stopTimer("hoadingchanged");
            removeField(hoading);
            hoading =
                addSprite("start_img.png", makeRect(0, 0, 179, 51), {winSize().width / 2, 225});
            later("startf", 1.0);
            break;
        default:
            break;
    }
}

void HelloWorld::startf() {
    removeField(hoading);
    // This switch also opens Space and the pause key: takeKey and togglePause both test
    // isTouchEnabled, which keeps them shut during the countdown.
    setIsTouchEnabled(true);
    setIsAccelerometerEnabled(true);
    // The order is the order the timers fire in when they come due in the same frame.
    for (std::string_view timer :
         {"addTarget", "nextlevel", "addTarget1", "movesides", "fuleonroad", "scoreup", "fuleadded",
          "bulletadded", "shildadded", "tick", "acc1stbypass"}) {
        startTimer(timer);
    }
    later("acc2ndbypass", 1.0);
    // locy grows by dt * acc in each tick, so zero keeps it where it is until acc is set anew.
    acc = 0;
}

void HelloWorld::cstart() {
    // startTimer reads cintarval at this moment, so the spawner comes back at whatever pace the
    // level change has left there.
    startTimer("addTarget");
}

// --- frame tick ------------------------------------------------------------------------------

void HelloWorld::tick(float dt) {
    // Once balleater is false the tick does nothing at all: no steering, no pick-ups, no crashes.
    // togglePause refuses to pause on the same flag.
    if (!balleater)
        return;
    // Scaling by the frame time makes the movement independent of the frame rate: with acc at 2, a
    // frame of 0.05 seconds adds 0.1.
    locy += dt * acc;
    if (grasson)
        placeCar();
    checkRoad();
    // Measured after placeCar and checkRoad so that the tests below use the car's place in this
    // frame. It is a copy, so a pick-up that changes the car's picture does not alter it, and
    // without a car it is an empty rectangle.
    const Rect carRect = mainCar ? mainCar->boundingBox() : Rect{};

    // The tank is tested before the pick-ups: at fuleno 1 the race is lost even if the car touches
    // fuel in this very frame, while at 2 it goes on. The return keeps the lost race from
    // collecting, shooting or crashing.
    if (fuleno <= 1) {
        loseByEmptyTank();
        return;
    }
    // Both the flag and the sprite are tested, here and for fuel and bullets below, since the
    // field is empty whenever no such child is on the layer.
    if (shildpresent && shild && platform::rectIntersectsRect(carRect, shild->boundingBox())) {
        collectShield();
    }
    if (fulethere && fuleicon && platform::rectIntersectsRect(carRect, fuleicon->boundingBox())) {
        collectFuel();
    }
    if (bulletthere && bulleton && platform::rectIntersectsRect(carRect, bulleton->boundingBox())) {
        collectBullets();
    }
    // Shots are settled before crashes, so a hit handled here comes ahead of the car's own test
    // against the same traffic.
    if (rprojthere)
        shootTraffic(arrrightbullet);
    if (lprojthere)
        shootTraffic(arrleftbullet);

    if (!blinkon)
        return;
    // A true result ends the frame here, so the obstacles in lefttreeno are not tested in the same
    // tick.
    if (crashInto(arrSubSprites, carRect))
        return;
    // Read again because the calls in between can change the race's state.
    if (!blinkon)
        return;
    crashInto(lefttreeno, carRect);
}

void HelloWorld::scoreup() {
    // With the timer at 0.5 seconds this gives two points a second, so ten seconds on the road are
    // worth 20. While fuleonce is false the timer keeps running but adds nothing.
    if (!fuleonce)
        return;
    score += 1;
    showScore();
}

void HelloWorld::stepWillBegin(double dt, bool paused) {
    recorder_.stepWillBegin(dt, paused);
}

void HelloWorld::attachReplay(std::unique_ptr<RaceReplay> replay) {
    replay_ = std::move(replay);
}

void HelloWorld::endRun(RaceEnd how) {
    // The outcome is recorded before run() is called, so the copy that is kept carries how the
    // race ended and the final score.
    recorder_.raceEnded(how, score);
    if (!setup_.playsRun && views::UIApplication::exists())
        RunShelf(views::UIApplication::sharedApplication().documentsFolder()).keepRecent(run());
}

void HelloWorld::keepRunOnBoard(const std::string& name) {
    if (setup_.playsRun || !views::UIApplication::exists() || !app)
        return;
    // The name goes into the recorder before run() is taken; a run taken earlier would join the
    // shelf without it.
    recorder_.setName(name);
    RunShelf shelf(views::UIApplication::sharedApplication().documentsFolder());
    const Run named = run();
    shelf.keepRecent(named);
    shelf.keepOnBoard(named, app->arrScore(), app->arrPlayerName());
}

bool HelloWorld::keyPressed(platform::Key key) {
    // The replay's controls get each key first. What they leave is filtered for a watched run, and
    // only then does the key act on the race.
    if (replay_ && replay_->keyPressed(key))
        return true;
    // A watched run fires its own shots and keeps its own pauses.
    if (setup_.playsRun &&
        (key == platform::Key::Space || key == platform::Key::P || key == platform::Key::Pause))
        return true;
    return takeKey(key);
}

void HelloWorld::playRecordedKey(platform::Key key) {
    // Goes past the filter in keyPressed, which would swallow Space in a run being played. The key
    // is still recorded by takeKey, so the played race builds up a record of its own.
    takeKey(key);
}

bool HelloWorld::takeKey(platform::Key key) {
    switch (key) {
        case platform::Key::Space:
            // A shot counts only while touches are on and the race is not held. It is written to
            // the recorder before it is fired, and a press that is refused is not recorded, yet
            // the key is still reported as taken.
            if (isTouchEnabled() && !director().isHeldByPlayer()) {
                recorder_.key(static_cast<std::uint8_t>(key));
                shoot();
            }
            return true;
        case platform::Key::P:
        case platform::Key::Pause:
            togglePause();
            return true;
        case platform::Key::Escape:
            return true;
        default:
            return view_screen::keyPressed(key);
    }
}

void HelloWorld::togglePause() {
    Director& d = director();
    // Going on is tested first and without conditions, so a held race can be released whatever its
    // other flags say.
    if (d.isHeldByPlayer()) {
        d.setHeldByPlayer(false);
        return;
    }
    if (!isTouchEnabled() || !balleater)
        return;
    d.setHeldByPlayer(true);
}

// --- timers and delayed calls ----------------------------------------------------------------

void HelloWorld::startTimer(std::string_view selector) {
    const RaceTimer* timer = raceTimer(selector);
    if (!timer)
        return;
    if (timer->frameOperation) {
        scheduleUpdate(std::string(selector),
                       [this, op = timer->frameOperation](float dt) { (this->*op)(dt); });
        return;
    }
    // The pace is read once, when the timer starts. Changing cintarval or minterval later has no
    // effect on a running timer; it must be started again. At the start values addTarget comes
    // every 2.5 seconds and movesides every second.
    const double interval = timer->pace ? this->*timer->pace : timer->interval;
    // The closure copies the operation but holds the race by plain pointer, so the schedule must
    // not outlive the layer.
    schedule(std::string(selector), interval,
             [this, op = timer->operation](float) { (this->*op)(); });
}

void HelloWorld::stopTimer(std::string_view selector) {
    if (raceTimer(selector))
        unschedule(std::string(selector));
}

void HelloWorld::later(std::string_view selector, double delay) {
    if (const DelayedOperation* entry = delayedOperation(selector)) {
        performSelectorAfterDelay(std::string(selector), delay,
                                  [this, op = entry->operation] { (this->*op)(); });
    }
}

void HelloWorld::cancelLater(std::string_view selector) {
    if (delayedOperation(selector))
        cancelDelayedCall(std::string(selector));
}

// --- shared pieces ----------------------------------------------------------------------------

engine::Size HelloWorld::winSize() const {
    return director().winSize();
}

HudLayout HelloWorld::hud() const {
    // Worked out from the window at each call instead of being stored, so the places always fit
    // the current size.
    const engine::Size win = winSize();
    return hudLayout(win.width, win.height);
}

// The layer holds the sprite as a child and the caller gets a second shared pointer. Emptying a
// field therefore does not take the picture off the screen; that needs removeChild, as in
// removeField.
HelloWorld::SpritePtr HelloWorld::addSprite(const std::string& image, Rect source, Point at) {
    auto sprite = engine::Sprite::create(image, source);
    sprite->setPosition(at);
    addChild(sprite);
    return sprite;
}

std::pair<HelloWorld::SpritePtr, HelloWorld::SpritePtr> HelloWorld::addRoadsides(float y) {
    // Each strip is centred 24 points in from its edge: in a window 320 wide, at x 24 and x 296.
    auto left = addSprite("road_side_land_left.png", kStripRect, {24, y});
    auto right = addSprite("road_side_land_right.png", kStripRect, {winSize().width - 24, y});
    return {std::move(left), std::move(right)};
}

HelloWorld::LabelPtr HelloWorld::addNotice(const Notice& notice, Point at) {
    auto label = engine::Label::create(notice.text, kNoticeFont, notice.size);
    label->setPosition(at);
    label->setColor(kNoticeColor);
    addChild(label);
    return label;
}

std::shared_ptr<engine::ParticleSun> HelloWorld::addSun(const engine::ParticleSunDef& def,
                                                        Point at) {
    auto sun = engine::ParticleSun::create(def);
    sun->setPosition(at);
    addChild(sun);
    return sun;
}

// The callback runs only when the move has finished, and gets the sprite that moved. It is stored
// as a member pointer and called on this race, so one slide serves every kind of moving piece.
void HelloWorld::slide(const SpritePtr& sprite, float duration, Point to, Callback done) {
    sprite->runAction(engine::Sequence::create(
        {engine::MoveTo::create(duration, to),
         engine::CallFuncN::create([this, done](engine::Node* node) { (this->*done)(node); })}));
}

void HelloWorld::dropFrom(SpriteList& list, engine::Node* sprite) {
    // The list still shares ownership here, so the sprite outlives its removal from the layer.
    // After the erase the raw pointer may be dangling and must not be used again. A sprite that is
    // not in the list leaves the list unchanged.
    removeChild(sprite, true);
    std::erase_if(list, [sprite](const SpritePtr& s) { return s.get() == sprite; });
}

void HelloWorld::dropAll(SpriteList& list) {
    // The loop leaves the list alone and clears it only at the end; erasing inside it would break
    // the iteration.
    for (const auto& sprite : list) removeChild(sprite.get(), true);
    list.clear();
}

void HelloWorld::forget(SpritePtr& field, const engine::Node* sprite) {
    // The comparison protects a newer sprite: if the field has been refilled in the meantime, the
    // end of the old one's slide does not empty it.
    if (field.get() == sprite)
        field = nullptr;
}

std::uint32_t HelloWorld::arc4random() {
    if (randomSource)
        return randomSource();
    // The numbers depend on how many were drawn before. An added, dropped or reordered call shifts
    // what later callers get, and a recorded run played on the same seed would then meet different
    // numbers.
    return random_.next();
}

void HelloWorld::vibrate() {
    if (app && app->store().vibrationOn() && views::UIApplication::exists()) {
        views::UIApplication::sharedApplication().haptics().vibrate();
    }
}

void HelloWorld::playEffect(const std::string& file) {
    if (app && app->store().soundOn()) {
        director().audioPlayer().playEffect(file);
        director().audioPlayer().setEffectsVolume(app->slidevalue());
    }
}

// --- the top bar -----------------------------------------------------------------------------

void HelloWorld::showNavBar() {
    navBar = addSprite("navigation_bar.png", kNavBarRect, hud().navBar);
}

void HelloWorld::showFuelGauge(const std::string& image) {
    // Overwrites the field without removing the sprite it held, as do the other show functions of
    // the top bar. The old picture must be taken off first, or it stays on the layer with nothing
    // referring to it.
    Ficon = addSprite(image, kFuelGaugeRect, hud().fuelGauge);
}

void HelloWorld::showBulletGauge(const std::string& image, Point at) {
    bicon = addSprite(image, kBulletGaugeRect, at);
}

void HelloWorld::showCrashLights(const char* image) {
    crashind = addSprite(image, kCrashLightsRect, hud().crashLights);
}

void HelloWorld::addScoreLabel() {
    lbscore = engine::Label::create(strscore, kScoreFont, kScoreFontSize);
    lbscore->setPosition(hud().scoreLabel);
    lbscore->setColor(kScoreColor);
    addChild(lbscore);
}

void HelloWorld::showScore() {
    // The text is brought up to date even without a label, so a label made later by addScoreLabel
    // starts with the right score.
    strscore = std::to_string(score);
    if (lbscore)
        lbscore->setString(strscore);
}
