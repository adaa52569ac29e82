/*
 * Hangs a screen's native views on the engine's view and takes them off again when the screen is
 * left or destroyed. attachViews makes the root view that a screen's controls go into, and
 * leaveFor removes it before it asks for the next scene. A set myview marks a screen that is still
 * up, so the destructor and leaveFor both test it.
 */
#include "view_screen.h"

#include "engine/director.h"
#include "engine/field_visitor.h"
#include "menu_screen.h"
#include "vantrelAppDelegate.h"
#include "views/ui_color.h"
#include "views/ui_image.h"

view_screen::~view_screen() {
    // Null once leaveFor has run; still set when the screen is destroyed without having been left.
    if (myview)
        myview->removeFromSuperview();
}

bool view_screen::isOkKey(platform::Key key) {
    return key == platform::Key::Escape || key == platform::Key::GamepadB;
}

std::shared_ptr<views::UIButton> view_screen::customButton(
    platform::Rect frame, const std::string& image, std::function<void(views::UIControl*)> action) {
    auto button = views::UIButton::buttonWithTypeCustom();
    button->setFrame(frame);
    button->setBackgroundColor(views::UIColor::clearColor());
    if (!image.empty()) {
        button->setBackgroundImage(views::UIImage::imageNamed(image),
                                   views::UIControlState::Normal);
    }
    button->addTarget(std::move(action), views::UIControlEvent::TouchUpInside);
    return button;
}

void view_screen::attachViews() {
    app = vantrelAppDelegate::shared();
    myview = views::UIView::create(platform::kScreenBounds);
    // Without an engine view the root view is still made but hangs nowhere, so myview is set
    // either way.
    if (views::UIView* glView = engine::Director::sharedDirector().openGLView())
        glView->addSubview(myview);
}

void view_screen::leaveFor(const std::function<std::shared_ptr<engine::Scene>()>& nextScene) {
    if (!myview)
        return;
    myview->removeFromSuperview();
    myview.reset();
    engine::Director::sharedDirector().replaceScene(nextScene());
}

void view_screen::leaveForMenu() {
    leaveFor(&menu_screen::scene);
}

bool view_screen::keyPressed(platform::Key key) {
    // An OK key that pressOk turns down goes on to the layer like any other key.
    if (isOkKey(key) && pressOk())
        return true;
    return engine::Layer::keyPressed(key);
}

void view_screen::describeApp(engine::NodeFieldVisitor& visitor) const {
    if (app != nullptr) {
        visitor.field("app", "vantrelAppDelegate");
    } else {
        visitor.nullField("app");
    }
}

void view_screen::describeFields(engine::NodeFieldVisitor& visitor) const {
    describeApp(visitor);
    visitor.field("myview", myview.get());
    describeScreenFields(visitor);
}
