/*
 * Builds the menu from a table of buttons plus one placed by hand, and sends each tap on to
 * another screen. init() gives every table row a button whose tap calls that row's member
 * function. The tap handlers pass leaveFor() a function that makes the next scene, not a finished
 * scene. Shared runs go through a single run_choices object, which leaves the menu by the same
 * leaveFor().
 */
#include "menu_screen.h"

#include "HelloWorldScene.h"
#include "about_us.h"
#include "choosecar.h"
#include "daily_screen.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "how_to.h"
#include "setscreen.h"
#include "views/ui_image.h"

namespace {

// One row of the column. All rows share x 22 and the size 215 by 53, so only y differs; action is
// a member pointer and needs a menu to be called on.
struct MenuButton {
    float y;
    const char* normalImage;
    const char* highlightedImage;
    void (menu_screen::*action)(views::UIControl*);
};

// Top to bottom, 68 points apart. The second button calls button3Tapped and the third
// button2Tapped: the action names do not follow the screen order.
constexpr MenuButton kButtons[] = {
    {77.5f, "play_button.png", "play_hover.png", &menu_screen::button1Tapped},
    {145.5f, "choosecar.png", "choosecar_hover.png", &menu_screen::button3Tapped},
    {213.5f, "settings.png", "settings_hover.png", &menu_screen::button2Tapped},
    {281.5f, "howtoplay.png", "howtoplay_active.png", &menu_screen::button4Tapped},
    {349.5f, "aboutus.png", "aboutus_active.png", &menu_screen::button5Tapped},
};

}  // namespace

std::shared_ptr<engine::Scene> menu_screen::scene() {
    return engine::Scene::withLayer<menu_screen>();
}

bool menu_screen::init() {
    engine::Director& director = engine::Director::sharedDirector();
    const engine::Size win = director.winSize();

    // Without an engine view this step is left out and the rest of the menu is still built.
    if (views::UIView* glView = director.openGLView())
        glView->setUserInteractionEnabled(true);

    auto background = engine::Sprite::create("menu_blank.png", engine::Rect{{0, 0}, {320, 480}});
    // A sprite is placed by its centre, so the middle of the window centres the picture.
    background->setPosition({win.width / 2, win.height / 2});
    addChild(background);

    attachViews();

    // Buttons 53 high at steps of 68 leave gaps of 15 points: the first ends at 130.5 and the
    // second starts at 145.5.
    for (const MenuButton& spec : kButtons) {
        auto action = spec.action;
        auto button =
            customButton(platform::makeRect(22, spec.y, 215, 53), spec.normalImage,
                         [this, action](views::UIControl* sender) { (this->*action)(sender); });
        button->setBackgroundImage(views::UIImage::imageNamed(spec.highlightedImage),
                                   views::UIControlState::Highlighted);
        myview->addSubview(button);
    }
    // The daily race, in the free corner right of the column's next step down: no other
    // screen has a control there, so a quick second tap on a screen's OK cannot land on it.
    auto daily = customButton(platform::makeRect(241, 417.5f, 74, 53), "daily.png",
                              [this](views::UIControl* sender) { buttonDailyTapped(sender); });
    daily->setBackgroundImage(views::UIImage::imageNamed("daily_active.png"),
                              views::UIControlState::Highlighted);
    myview->addSubview(daily);
    return true;
}

void menu_screen::button1Tapped(views::UIControl*) {
    // Wrapped in a lambda because HelloWorld::scene can also be called with a RaceSetup, so its
    // bare address would not do as a function without arguments, as the other screens' do.
    leaveFor([] { return HelloWorld::scene(); });
}
void menu_screen::button3Tapped(views::UIControl*) {
    leaveFor(&choosecar::scene);
}
void menu_screen::button2Tapped(views::UIControl*) {
    leaveFor(&setscreen::scene);
}
void menu_screen::button4Tapped(views::UIControl*) {
    leaveFor(&how_to::scene);
}
void menu_screen::button5Tapped(views::UIControl*) {
    leaveFor(&about_us::scene);
}
void menu_screen::buttonDailyTapped(views::UIControl*) {
    leaveFor(&daily_screen::scene);
}

run_choices& menu_screen::runChoices() {
    // Made on first use and then kept. The callback holds this menu by plain pointer, so it may be
    // called only while the menu lives.
    if (!choices) {
        choices = run_choices::create(
            [this](std::function<std::shared_ptr<engine::Scene>()> next) { leaveFor(next); });
    }
    return *choices;
}

void menu_screen::openSharedRun(const std::filesystem::path& file) {
    runChoices().openShared(file);
}

void menu_screen::offerSharedGhost(std::shared_ptr<const Run> run) {
    runChoices().offerGhost(std::move(run));
}
