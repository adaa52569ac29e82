#pragma once
// The race: one engine layer holding the whole state of one race in plain fields. It builds
// the race screen in init, counts the player in with the start-light board, and is then driven
// by the timers it schedules on itself, by a per-frame tick, by the tilt of the device and by
// touches. A lost race ends in the score dialogs, which leave for the menu or the score board.
// A race is never restarted in place: every race is a new scene with a new layer.
//
// The fields keep the names the race's design gives them. A sprite or label field refers to a
// child of the layer and is emptied whenever that child is removed; code tests the field before
// it uses the child.
//
// The class's operations live in files by subject, all sharing this header:
//   HelloWorldScene.cpp      set-up, the start countdown, the frame tick, the timer tables,
//                            the field description and the pieces the other files share
//   HelloWorld_steering.cpp  tilt, the car's place, the road's edge
//   HelloWorld_road.cpp      the road and the roadside scrolling
//   HelloWorld_traffic.cpp   traffic, lane strokes and the level change
//   HelloWorld_fuel.cpp      the fuel gauge and the pick-ups (fuel, bullets, shield)
//   HelloWorld_shooting.cpp  touches, bullets, hits
//   HelloWorld_race_end.cpp  crashes, the lost race and the dialogues after it
// Where things go on the screen is race_layout.h; the rules that need no engine are
// race_rules.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/particle_sun.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "platform/random.h"
#include "race_layout.h"
#include "race_plan.h"
#include "run_recorder.h"
#include "view_screen.h"
#include "views/ui_alert_view.h"
#include "views/ui_text_field.h"
#include "views/ui_view.h"

class vantrelAppDelegate;
class RaceReplay;

/// What a race is played on. A race the player starts takes the next seed of the game's
/// launch and the car colour of the settings; a run played again (or a race on a run's seed)
/// gives its own.
struct RaceSetup {
    std::uint32_t seed = 0;
    std::string carColour = "red";
    /// The race plays a recorded run: the player's touches and keys do not reach it, its
    /// dialogues never come, and nothing of it is saved.
    bool playsRun = false;
};
class ghost_car;

class HelloWorld : public view_screen,
                   public views::UIAlertViewDelegate,
                   public views::UITextFieldDelegate {
public:
    using SpritePtr = std::shared_ptr<engine::Sprite>;
    using LabelPtr = std::shared_ptr<engine::Label>;
    using SpriteList = std::vector<SpritePtr>;

    /// A new scene holding a new, initialised race layer.
    static std::shared_ptr<engine::Scene> scene();
    /// A new scene holding a race on the setup's seed and car colour.
    static std::shared_ptr<engine::Scene> scene(const RaceSetup& setup);
    /// The race of the running scene, or null.
    static HelloWorld* running();

    HelloWorld();
    ~HelloWorld() override;

    /// Builds the race screen, picks the cars for the stored colour and schedules the
    /// start-light board; every other field starts at the value its declaration gives it.
    /// Always succeeds (the base layer's set-up cannot fail here).
    bool init();

    std::string className() const override { return "HelloWorld"; }
    void describeFields(engine::NodeFieldVisitor& visitor) const override;

    // --- start countdown and race start (HelloWorldScene.cpp) --------------------------------
    void hoadingchanged();
    void startf();
    /// Restarts the traffic spawner after a level change. A lost race cancels a pending
    /// cstart, so no traffic comes down the stopped road.
    void cstart();

    // --- frame tick and score (HelloWorldScene.cpp) ------------------------------------------
    void tick(float dt);
    void scoreup();

    // --- steering (HelloWorld_steering.cpp) --------------------------------------------------
    void accelerometerDidAccelerate(const views::UIAcceleration& acceleration) override;
    void acc1stbypass();
    void acc2ndbypass();

    // --- road and roadside scrolling (HelloWorld_road.cpp) -----------------------------------
    void movesides();
    void firstmovedfinished(engine::Node* sender);
    void leftmovedfinished(engine::Node* sender);
    void leftmovedfinished1(engine::Node* sender);
    void rightmovedfinished(engine::Node* sender);

    // --- traffic, lane strokes and levels (HelloWorld_traffic.cpp) ---------------------------
    void addTarget();
    void addTarget1();
    void spriteMoveFinished(engine::Node* sender);
    void spriteMoveFinished1(engine::Node* sender);
    void nextlevel();

    // --- fuel gauge and pick-ups (HelloWorld_fuel.cpp) ---------------------------------------
    void fuleonroad();
    void nofuellb1();
    void nofuellb2();
    void fuleadded();
    void bulletadded();
    void shildadded();
    void fuleMoveFinished1(engine::Node* sender);
    void bulletMoveFinished1(engine::Node* sender);
    void shildMoveFinished1(engine::Node* sender);
    void shildgone();
    void shildgone1();
    void shildgone2();
    void bulletglow();

    // --- shooting (HelloWorld_shooting.cpp) --------------------------------------------------
    void touchesBegan(const std::vector<views::UITouch>& touches) override;
    void touchesEnded(const std::vector<views::UITouch>& touches) override;
    /// One shot: a touch below the top bar or Space. Fires a pair of bullets while the gun
    /// has bullets, else shows the empty-gun notice.
    void shoot();
    void touchbypass();
    void touchbullet();
    void projMoveFinished(engine::Node* sender);
    void projMoveFinished1(engine::Node* sender);

    // --- crashes, race end and name entry (HelloWorld_race_end.cpp) --------------------------
    /// Takes the crash notice away.
    void nofuellb3();
    void gotomenu();
    void scoreormenu();
    void alertbypass();
    void alertbypass1();
    void alertbypass2();
    void alertViewClickedButtonAtIndex(views::UIAlertView& alert, int buttonIndex) override;
    bool textFieldShouldBeginEditing(views::UITextField& field) override;
    bool textFieldShouldEndEditing(views::UITextField& field) override;
    bool textFieldShouldReturn(views::UITextField& field) override;

    /// The race's keys: Space fires while the race takes touches, P and Pause are the
    /// player's pause, Escape does nothing (the dialogues take their own keys before the race
    /// sees any).
    bool keyPressed(platform::Key key) override;
    /// The player's own pause, and going on from it (P, Pause, or a click while paused): the
    /// race freezes under the "Paused" overlay, which says how to go on. Only a race under
    /// way pauses (not the start lights, not a lost race). Focus lost and back leaves it
    /// paused.
    void togglePause();

    // --- the race's run (run_recorder.h, run_replay.h) ---------------------------------------
    // Every race is recorded as it is played: each step, and what reached the race in it.
    void stepWillBegin(double dt, bool paused) override;
    bool takesEveryStep() const override { return true; }
    const RunRecorder& recorder() const { return recorder_; }
    /// The run so far (unfinished until the race is lost).
    Run run() const { return recorder_.run(score); }
    std::uint32_t raceSeed() const { return setup_.seed; }
    bool playsRun() const { return setup_.playsRun; }
    /// A recorded touch or key, played into the race as the player's own reached it.
    void playRecordedTouch(const RunEvent& touch);
    void playRecordedKey(platform::Key key);
    /// The controls of a run being watched, which live as long as the race.
    void attachReplay(std::unique_ptr<RaceReplay> replay);
    RaceReplay* replay() const { return replay_.get(); }
    /// The view the race's dialogues (and a watched run's buttons) hang in.
    views::UIView* rootView() const { return myview.get(); }
    /// Leaves the race for the main menu.
    void leaveToMenu() { leaveForMenu(); }
    /// Leaves the race for the scene next() builds (a watched run for the race on its seed).
    void leaveTo(const std::function<std::shared_ptr<engine::Scene>()>& next) { leaveFor(next); }

    // --- the race's timers and delayed calls -------------------------------------------------
    // Each goes by the name of the operation it calls, and the race knows every such name in
    // one table; an unknown name is a fault of the race's code and stops a debug build at once.

    /// Schedules the timer `selector` with its interval (per frame for "tick").
    void startTimer(std::string_view selector);
    void stopTimer(std::string_view selector);
    /// A delayed call of the operation `selector`, `delay` seconds from now.
    void later(std::string_view selector, double delay);
    void cancelLater(std::string_view selector);

    /// The race's random numbers (arc4random). They come from `randomSource` when it is set
    /// (tests script it), else from the race's own generator, seeded with the race's seed.
    std::uint32_t arc4random();
    std::function<std::uint32_t()> randomSource;

    // --- the race's state, in the design's order, each at its start value ------------------
    // The state dump writes these fields from one table in HelloWorldScene.cpp: a new field
    // goes here with its start value and there with its name.
    SpritePtr BackGroundTemp;
    SpritePtr mainCar;
    SpriteList arrSubSprites;
    std::vector<std::string> arrCarImage;
    bool balleater = true;
    using view_screen::app;  // not owned
    bool lprojthere = false;
    bool rprojthere = false;
    std::vector<std::string> lefttree = {"tyre.png"};
    std::vector<std::string> righttree = {"tyre.png"};
    SpritePtr navBar;
    SpritePtr bicon;
    SpritePtr Ficon;
    LabelPtr lbscore;
    int score = 0;
    std::string strscore = "0";
    std::shared_ptr<engine::ParticleSun> emitter1;
    float acc = 0;
    SpritePtr firstleft;
    SpritePtr firstright;
    SpriteList lefttreeno;
    SpriteList righttreeno;
    float locy = 0;
    bool grasson = true;
    bool shildthere = true;
    SpritePtr shild;
    bool shildpresent = false;
    int fuleno = 5;
    int fulered = 100;
    bool fuleonce = true;
    SpritePtr fuleicon;
    bool fulethere = false;
    int bulletred = 5;
    bool bulletthere = false;
    SpritePtr bulleton;
    int startup = 1;
    SpritePtr hoading;
    int dcount = 1;
    int carx = 0;
    bool bfirstmove = true;
    bool firstcarpos = true;
    LabelPtr balert;
    bool bnobullet = true;
    SpriteList arrleftbullet;
    SpriteList arrrightbullet;
    LabelPtr noflb;
    bool bfuellb = true;
    SpritePtr crashind;
    std::string ccolor;
    bool bcrashno = true;
    LabelPtr lbcrashno;
    std::string scolor;
    int levelup = 1;
    float minterval = 1.0f;
    float mtime = 2.2f;
    float ftime = 1.3f;
    bool fromnext = false;
    float cintarval = 2.5f;
    float ctime1 = 12.0f;
    float ctime2 = 10.0f;
    using view_screen::myview;  // the dialogues hang here
    std::shared_ptr<views::UITextField> addtitle;
    std::shared_ptr<views::UIAlertView> myAlertView1;
    bool blinkon = true;

    // --- what the race was planned as, and its ghost (race_plan.cpp) -------------------------
    // Not part of the race's state: the ghost only follows the race's clock.
    RacePlan plan;
    std::shared_ptr<ghost_car> ghost;

private:
    using Callback = void (HelloWorld::*)(engine::Node*);

    /// The run, at the race's end: its outcome, and it is kept among the last races.
    void endRun(RaceEnd how);
    /// The run joins the score board with the name entered.
    void keepRunOnBoard(const std::string& name);
    void handleTouchesEnded(const std::vector<views::UITouch>& touches);
    /// A key that reaches the race (the player's, or a recorded one).
    bool takeKey(platform::Key key);

    RaceSetup setup_;
    bool setupGiven_ = false;
    platform::Random random_;
    RunRecorder recorder_;
    std::unique_ptr<RaceReplay> replay_;

    engine::Size winSize() const;
    /// The top bar's places in the running window.
    race_layout::HudLayout hud() const;

    // Pieces shared by several steps.
    SpritePtr addSprite(const std::string& image, platform::Rect source, platform::Point at);
    /// The left and the right roadside strip at height y, left first.
    std::pair<SpritePtr, SpritePtr> addRoadsides(float y);
    LabelPtr addNotice(const race_layout::Notice& notice, platform::Point at);
    std::shared_ptr<engine::ParticleSun> addSun(const engine::ParticleSunDef& def,
                                                platform::Point at);
    void slide(const SpritePtr& sprite, float duration, platform::Point to, Callback done);
    /// Removes the field's child, if any, and empties the field.
    template <class Child>
    void removeField(std::shared_ptr<Child>& field) {
        if (!field)
            return;
        removeChild(field.get(), true);
        field = nullptr;
    }
    /// Removes a sprite of the list from the layer and from the list.
    void dropFrom(SpriteList& list, engine::Node* sprite);
    void dropAll(SpriteList& list);
    /// Empties the field if it holds the sprite (which is being removed).
    static void forget(SpritePtr& field, const engine::Node* sprite);
    void preloadAssets();
    void setStartBoard(const char* atlas, const char* framePattern);
    void vibrate();
    void playEffect(const std::string& file);

    // The top bar.
    void showNavBar();
    void showFuelGauge(const std::string& image);
    void showBulletGauge(const std::string& image, platform::Point at);
    void showCrashLights(const char* image);
    void addScoreLabel();
    void showScore();

    // Steering (HelloWorld_steering.cpp), one step of each frame.
    void placeCar();
    void checkRoad();

    // Road (HelloWorld_road.cpp).
    void layFreshRoad(float stripY);

    // Fuel and pick-ups (HelloWorld_fuel.cpp).
    void raiseFuelWarning();
    void collectShield();
    void collectFuel();
    void collectBullets();
    SpritePtr spawnPickup(const char* image, platform::Rect source, bool& flag, Callback done);
    /// The end of a pick-up's slide: it is gone, uncollected.
    void pickupSlideEnded(engine::Node* sender, bool& flag, SpritePtr& field);
    int pickupX();
    void replaceCarImage(const std::string& image, platform::Rect source);
    /// The shield on or off: its two flags and the car's picture.
    void wearShield(bool on);

    // Shooting (HelloWorld_shooting.cpp).
    SpritePtr addBullet(bool rightSide);
    void shootTraffic(SpriteList& bullets);

    // Crashes and the race end (HelloWorld_race_end.cpp).
    bool crashInto(SpriteList& obstacles, const platform::Rect& carRect);
    void crash(const SpritePtr& obstacle, SpriteList& list);
    void loseByCrashes();
    void loseByEmptyTank();
    void stopRaceTimers();
    std::shared_ptr<views::UIAlertView> makeAlert(std::string title, std::string message,
                                                  std::vector<std::string> buttons, int tag);
};
