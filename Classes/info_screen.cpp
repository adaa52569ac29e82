#include "info_screen.h"

#include "screen_views.h"
#include "vantrelAppDelegate.h"
#include "views/ui_image.h"
#include "views/ui_image_view.h"
#include "views/ui_scroll_view.h"

info_screen::~info_screen() {
    screen_views::dropRootView(myview);
}

bool info_screen::initWithLayout(const InfoPageLayout& layout) {
    app = vantrelAppDelegate::shared();
    myview = screen_views::attachRootView();
    myview->addSubview(views::UIImageView::create({{0, 0}, {320, 480}},
                                                  views::UIImage::imageNamed("menu_blank.png")));
    if (!layout.backdrop.empty()) {
        myview->addSubview(views::UIImageView::create({{0, 0}, {320, 480}},
                                                      views::UIImage::imageNamed(layout.backdrop)));
    }
    myview->addSubview(
        views::UIImageView::create({{0, 5}, {320, 40}}, views::UIImage::imageNamed(layout.title)));

    auto scrollArea = views::UIScrollView::create({{0, 50}, {320, 393}});
    scrollArea->setContentSize({320, layout.contentHeight});
    scrollArea->setScrollEnabled(true);
    scrollArea->setShowsHorizontalScrollIndicator(false);
    scrollArea->setShowsVerticalScrollIndicator(true);
    myview->addSubview(scrollArea);
    scrollArea->addSubview(views::UIImageView::create({{0, 5}, {320, layout.contentHeight}},
                                                      views::UIImage::imageNamed(layout.page)));

    myview->addSubview(
        screen_views::customButton({{123, 448}, {74, 27}}, "ok_button.png",
                                   [this](views::UIControl* sender) { button3Tapped(sender); }));
    return true;
}

void info_screen::button3Tapped(views::UIControl*) {
    screen_views::leaveForMenu(myview);
}

bool info_screen::keyPressed(platform::Key key) {
    if (screen_views::isOkKey(key)) {
        button3Tapped(nullptr);
        return true;
    }
    return engine::Layer::keyPressed(key);
}

void info_screen::describeFields(engine::NodeFieldVisitor& visitor) const {
    screen_views::describeApp(visitor, app);
    visitor.field("myview", myview.get());
}
