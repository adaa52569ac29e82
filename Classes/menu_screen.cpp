#include "menu_screen.h"

#include "HelloWorldScene.h"
#include "about_us.h"
#include "choosecar.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "how_to.h"
#include "setscreen.h"
#include "vantrelAppDelegate.h"
#include "views/ui_button.h"
#include "views/ui_image.h"

namespace {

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
    auto scene = engine::Scene::create();
    auto layer = std::make_shared<menu_screen>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

menu_screen::~menu_screen() {
    // Left without a button (the application ending): the buttons must not outlive us.
    if (myview)
        myview->removeFromSuperview();
}

bool menu_screen::init() {
    engine::Director& director = engine::Director::sharedDirector();
    const engine::Size win = director.winSize();

    app = vantrelAppDelegate::shared();

    views::UIView* glView = director.openGLView();
    if (glView != nullptr)
        glView->setUserInteractionEnabled(true);

    auto background = engine::Sprite::create("menu_blank.png", engine::Rect{{0, 0}, {320, 480}});
    background->setPosition({win.width / 2, win.height / 2});
    addChild(background);

    myview = views::UIView::create(platform::makeRect(0, 0, 320, 480));
    if (glView != nullptr)
        glView->addSubview(myview);

    for (const MenuButton& spec : kButtons) {
        auto button = views::UIButton::buttonWithTypeCustom();
        button->setFrame(platform::makeRect(22, spec.y, 215, 53));
        button->setBackgroundColor(views::UIColor::clearColor());
        button->setBackgroundImage(views::UIImage::imageNamed(spec.normalImage),
                                   views::UIControlState::Normal);
        button->setBackgroundImage(views::UIImage::imageNamed(spec.highlightedImage),
                                   views::UIControlState::Highlighted);
        auto action = spec.action;
        button->addTarget([this, action](views::UIControl* sender) { (this->*action)(sender); },
                          views::UIControlEvent::TouchUpInside);
        myview->addSubview(button);
    }
    return true;
}

void menu_screen::leaveFor(std::shared_ptr<engine::Scene> (*nextScene)()) {
    if (myview) {
        myview->removeFromSuperview();
        myview.reset();
    }
    engine::Director::sharedDirector().replaceScene(nextScene());
}

void menu_screen::button1Tapped(views::UIControl*) {
    leaveFor(&HelloWorld::scene);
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

void menu_screen::describeFields(engine::NodeFieldVisitor& visitor) const {
    if (app != nullptr) {
        visitor.field("app", std::string_view("vantrelAppDelegate"));
    } else {
        visitor.nullField("app");
    }
    visitor.field("myview", myview.get());
}
