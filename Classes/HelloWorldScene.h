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

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/particle_sun.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "views/ui_alert_view.h"
#include "views/ui_text_field.h"
#include "views/ui_view.h"

class vantrelAppDelegate;

class HelloWorld : public engine::Layer,
                   public views::UIAlertViewDelegate,
                   public views::UITextFieldDelegate {
public:
    using SpritePtr = std::shared_ptr<engine::Sprite>;
    using LabelPtr = std::shared_ptr<engine::Label>;
    using SpriteList = std::vector<SpritePtr>;

    /// A new scene holding a new, initialised race layer.
    static std::shared_ptr<engine::Scene> scene();

    HelloWorld() = default;
    ~HelloWorld() override;

    /// Builds the race screen and sets every field to its start value; schedules the
    /// start-light board. Always succeeds (the base layer's set-up cannot fail here).
    bool init();

    std::string className() const override { return "HelloWorld"; }
    void describeFields(engine::NodeFieldVisitor& visitor) const override;

    // --- start countdown and race start --------------------------------------------------
    void hoadingchanged();
    void startf();
    /// Restarts the traffic spawner after a level change. A lost race cancels a pending
    /// cstart, so no traffic comes down the stopped road.
    void cstart();

    // --- frame tick and score --------------------------------------------------------------
    void tick(float dt);
    void scoreup();

    // --- steering --------------------------------------------------------------------------
    void accelerometerDidAccelerate(const views::UIAcceleration& acceleration) override;
    void acc1stbypass();
    void acc2ndbypass();

    // --- road and roadside scrolling -------------------------------------------------------
    void movesides();
    void firstmovedfinished(engine::Node* sender);
    void leftmovedfinished(engine::Node* sender);
    void leftmovedfinished1(engine::Node* sender);
    void rightmovedfinished(engine::Node* sender);

    // --- traffic and lane strokes ----------------------------------------------------------
    void addTarget();
    void addTarget1();
    void spriteMoveFinished(engine::Node* sender);
    void spriteMoveFinished1(engine::Node* sender);

    // --- levels ----------------------------------------------------------------------------
    void nextlevel();

    // --- fuel gauge ------------------------------------------------------------------------
    void fuleonroad();
    void nofuellb1();
    void nofuellb2();
    void nofuellb3();
    /// The gauge step (1 empty .. 20 full) for a fuel amount; above 100 the step stays
    /// `previous`.
    static int fuelStep(int fuel, int previous);

    // --- pick-ups --------------------------------------------------------------------------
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

    // --- shooting --------------------------------------------------------------------------
    void touchesBegan(const std::vector<views::UITouch>& touches) override;
    void touchesEnded(const std::vector<views::UITouch>& touches) override;
    void touchbypass();
    void touchbullet();
    void projMoveFinished(engine::Node* sender);
    void projMoveFinished1(engine::Node* sender);

    // --- race end and name entry -----------------------------------------------------------
    void gotomenu();
    void scoreormenu();
    void alertbypass();
    void alertbypass1();
    void alertbypass2();
    void alertViewClickedButtonAtIndex(views::UIAlertView& alert, int buttonIndex) override;
    bool textFieldShouldBeginEditing(views::UITextField& field) override;
    bool textFieldShouldEndEditing(views::UITextField& field) override;
    bool textFieldShouldReturn(views::UITextField& field) override;

    /// Escape does nothing in the race (an alert's own Escape is handled by the window).
    bool keyPressed(platform::Key key) override;

    /// The race's random numbers (arc4random). They come from `randomSource` when it is set
    /// (tests script it), else from the application's seeded generator.
    std::uint32_t arc4random();
    std::function<std::uint32_t()> randomSource;

    // --- the race's state, in the design's order ---------------------------------------------
    SpritePtr BackGroundTemp;
    SpritePtr mainCar;
    SpriteList arrSubSprites;
    std::vector<std::string> arrCarImage;
    bool balleater = false;
    vantrelAppDelegate* app = nullptr;  // not owned
    bool lprojthere = false;
    bool rprojthere = false;
    std::vector<std::string> lefttree;
    std::vector<std::string> righttree;
    SpritePtr navBar;
    SpritePtr bicon;
    SpritePtr Ficon;
    LabelPtr lbscore;
    int score = 0;
    std::string strscore;
    std::shared_ptr<engine::ParticleSun> emitter1;
    float acc = 0;
    SpritePtr firstleft;
    SpritePtr firstright;
    SpriteList lefttreeno;
    SpriteList righttreeno;
    float locy = 0;
    bool grasson = false;
    bool shildthere = false;
    SpritePtr shild;
    bool shildpresent = false;
    int fuleno = 0;
    int fulered = 0;
    bool fuleonce = false;
    SpritePtr fuleicon;
    bool fulethere = false;
    int bulletred = 0;
    bool bulletthere = false;
    SpritePtr bulleton;
    int startup = 0;
    SpritePtr hoading;
    int dcount = 0;
    int carx = 0;
    bool bfirstmove = false;
    bool firstcarpos = false;
    LabelPtr balert;
    bool bnobullet = false;
    SpriteList arrleftbullet;
    SpriteList arrrightbullet;
    LabelPtr noflb;
    bool bfuellb = false;
    SpritePtr crashind;
    std::string ccolor;
    bool bcrashno = false;
    LabelPtr lbcrashno;
    std::string scolor;
    int levelup = 0;
    float minterval = 0;
    float mtime = 0;
    float ftime = 0;
    bool fromnext = false;
    float cintarval = 0;
    float ctime1 = 0;
    float ctime2 = 0;
    std::shared_ptr<views::UIView> myview;
    std::shared_ptr<views::UITextField> addtitle;
    std::shared_ptr<views::UIAlertView> myAlertView1;
    bool blinkon = false;

private:
    using Callback = void (HelloWorld::*)(engine::Node*);

    /// A delayed call of one of the race's operations, by its name
    /// (performSelector:withObject:afterDelay:).
    void later(std::string_view selector, double delay);

    // Pieces shared by several steps.
    SpritePtr addSprite(const std::string& image, platform::Rect source, platform::Point at);
    LabelPtr addNotice(const std::string& text, float size, platform::Point at);
    std::shared_ptr<engine::ParticleSun> addSun(float endSize, float life, float duration,
                                                platform::Point at);
    void slide(const SpritePtr& sprite, float duration, platform::Point to, Callback done);
    void removeSprite(SpritePtr& field);
    void removeLabel(LabelPtr& field);
    static void eraseFrom(SpriteList& list, const engine::Node* sprite);
    void setStartBoard(const char* atlas, const char* framePattern);
    void vibrate();
    void playEffect(const std::string& file);
    void showScore();
    void raiseFuelWarning();

    // Steps of the frame.
    void placeCar();
    void checkRoad();
    void collectShield();
    void collectFuel();
    void collectBullets();
    void shootTraffic(SpriteList& bullets);
    bool crashInto(SpriteList& obstacles, const platform::Rect& carRect);
    void crash(const SpritePtr& obstacle, SpriteList& list);
    void loseByCrashes();
    void loseByEmptyTank();
    void stopRaceTimers();
    void layFreshRoad(float stripY);

    // Pick-ups.
    SpritePtr spawnPickup(const char* image, platform::Rect source, bool& flag, Callback done);
    int pickupX();
    void replaceCarImage(const std::string& image, platform::Rect source);

    // Leaving the race.
    void leaveFor(std::shared_ptr<engine::Scene> next);
    std::shared_ptr<views::UIAlertView> makeAlert(std::string title, std::string message,
                                                  std::vector<std::string> buttons, int tag);

    // Alerts shown by this layer, so that it can stop being their delegate when it goes.
    std::vector<std::weak_ptr<views::UIAlertView>> shownAlerts_;
};
