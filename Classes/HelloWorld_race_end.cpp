// Crashes and the end of the race: a crash into traffic or a tyre costs a crash light; the
// third crash, or an empty tank, stops the race. A moment later the dialogues ask whether to
// post the score and for the player's name, and leave for the menu or the score board.

#include "HelloWorldScene.h"
#include "engine/director.h"
#include "menu_screen.h"
#include "race_rules.h"
#include "score_screen.h"
#include "vantrelAppDelegate.h"

using platform::makeRect;
using platform::Point;
using platform::Rect;
using namespace race_layout;

// --- crashes ---------------------------------------------------------------------------------

bool HelloWorld::crashInto(SpriteList& obstacles, const Rect& carRect) {
    const SpriteList candidates = obstacles;  // a crash changes the list
    for (const auto& obstacle : candidates) {
        if (platform::rectIntersectsRect(carRect,
                                         race_rules::obstacleRect(obstacle->boundingBox()))) {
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
    dropFrom(list, obstacle.get());
    addSun(kCrashSun, at);
    if (dcount != 2 && dcount != 3)
        return;
    if (!crashind)
        return;
    removeField(crashind);
    showCrashLights(race_rules::crashLightsImage(dcount));
    if (!bcrashno)
        return;
    removeField(lbcrashno);
    const engine::Size win = winSize();
    lbcrashno =
        addNotice(dcount == 2 ? kFirstCrash : kSecondCrash, {win.width / 2, win.height / 2 - 100});
    later("nofuellb3", 1.0);
}

void HelloWorld::nofuellb3() {
    removeField(lbcrashno);
}

// --- the lost race ---------------------------------------------------------------------------

void HelloWorld::stopRaceTimers() {
    for (std::string_view timer :
         {"tick", "movesides", "addTarget", "nextlevel", "addTarget1", "shildadded", "bulletadded",
          "scoreup", "fuleonroad", "fuleadded"}) {
        stopTimer(timer);
    }
    // A level change's cstart would start the traffic again on the stopped road.
    cancelLater("cstart");
}

void HelloWorld::loseByCrashes() {
    playEffect("Car_Crash_3.mp3");
    const engine::Size win = winSize();
    const Point at = mainCar ? mainCar->position() : Point{win.width / 2, 60};
    balleater = false;
    layFreshRoad(win.height / 2 - 15);
    stopRaceTimers();
    removeField(mainCar);
    setIsTouchEnabled(false);
    emitter1 = addSun(kLostSun, at);
    addNotice(kSorryYouLose, {win.width / 2, win.height / 2});
    later("gotomenu", 1.5);
    endRun(RaceEnd::Crashes);
}

void HelloWorld::loseByEmptyTank() {
    const engine::Size win = winSize();
    stopRaceTimers();
    // The strips lie 5 points lower than at the start.
    layFreshRoad(win.height / 2 - 20);
    replaceCarImage(ccolor, kCarRect);  // unshielded, even during a shield
    addNotice(kSorryYouLose, {win.width / 2, win.height / 2});
    later("gotomenu", 1.5);
    endRun(RaceEnd::EmptyTank);
}

// --- the dialogues ---------------------------------------------------------------------------

void HelloWorld::gotomenu() {
    if (setup_.playsRun)
        return;  // a run being watched ends on its last picture, without the dialogues
    removeField(emitter1);
    race_plan::raceLost(plan);  // a daily race played counts for the streak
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
    return alert;
}

void HelloWorld::scoreormenu() {
    // The window keeps a showing alert alive; the layer lets go of it at once. The keys'
    // ring comes up on YES, the answer that keeps the score: two presses of Enter post it.
    auto alert = makeAlert("Score", "Do you want to post your Score", {"YES", "NO"}, 1);
    alert->setKeyButton(0);
    alert->show();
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

void HelloWorld::alertViewClickedButtonAtIndex(views::UIAlertView& alert, int buttonIndex) {
    if (alert.tag() == 1) {
        if (buttonIndex == 0) {
            // Asked again after an empty name: the same dialog and field come back.
            if (myAlertView1)
                alertbypass2();
            else
                alertbypass();
        } else if (buttonIndex == 1) {
            race_plan::posted(plan, run());
            leaveFor(&menu_screen::scene);
        }
    }
    if (alert.tag() == 2 && buttonIndex == 0 && addtitle) {
        if (addtitle->text().empty()) {
            alertbypass1();
        } else {
            if (app) {
                race_rules::recordScore(app->arrScore(), app->arrPlayerName(), strscore,
                                        addtitle->text());
                // Saved at once, so a new entry survives a crash or a kill of the process.
                app->writeDataToFile();
                // The run after the score: a run that cannot be saved loses nothing else.
                keepRunOnBoard(addtitle->text());
                // And to the world board, in the background, when the player has it on.
                if (world_board* world = app->worldBoard(); world && !setup_.playsRun)
                    world->recorded(encodeRun(run()));
            }
            Run named = run();
            named.name = addtitle->text();
            race_plan::posted(plan, named);
            addtitle->resignFirstResponder();
            leaveFor(&score_screen::scene);
        }
    }
    // After an empty name the player is asked again whether to post the score, so the
    // dialogue can always be left (NO) as well as answered.
    if (alert.tag() == 3 && buttonIndex == 0)
        scoreormenu();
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
