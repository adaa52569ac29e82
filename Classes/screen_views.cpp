/*
 * Attaches a screen's root view, makes its buttons and takes the root view down on the way out.
 * The screen's shared pointer to the root view doubles as the sign that its views still exist:
 * dropRootView and leaveForMenu take it by reference, empty it, and return early when it is
 * already empty.
 */
#include "screen_views.h"

#include "engine/director.h"
#include "menu_screen.h"
#include "views/ui_color.h"
#include "views/ui_image.h"

namespace screen_views {

void describeApp(views::FieldVisitor& visitor, const vantrelAppDelegate* app) {
    if (app != nullptr) {
        visitor.field("app", "vantrelAppDelegate");
    } else {
        visitor.nullField("app");
    }
}

std::shared_ptr<views::UIView> attachRootView() {
    auto root = views::UIView::create({{0, 0}, {320, 480}});
    // Without an engine view the root is still returned, only unattached, so a caller can fill it
    // either way.
    if (views::UIView* glView = engine::Director::sharedDirector().openGLView()) {
        glView->addSubview(root);
    }
    return root;
}

bool isOkKey(platform::Key key) {
    return key == platform::Key::Escape || key == platform::Key::GamepadB;
}

std::shared_ptr<views::UIButton> customButton(platform::Rect frame, const std::string& image,
                                              std::function<void(views::UIControl*)> action) {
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

void dropRootView(std::shared_ptr<views::UIView>& rootView) {
    if (!rootView)
        return;
    // Resetting the pointer alone would not take the view off the screen, since its superview
    // still holds it.
    rootView->removeFromSuperview();
    rootView.reset();
}

void leaveForMenu(std::shared_ptr<views::UIView>& rootView) {
    if (!rootView)
        return;
    dropRootView(rootView);
    engine::Director::sharedDirector().replaceScene(menu_screen::scene());
}

}  // namespace screen_views
