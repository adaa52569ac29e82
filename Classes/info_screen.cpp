/*
 * Builds a page out of views laid over each other in the order they are added: the menu
 * background, the optional backdrop, the title, the scrolling text and the OK button. A tap on OK
 * and pressOk() both end in button3Tapped(), so there is one way back to the menu.
 */
#include "info_screen.h"

#include "views/ui_image.h"
#include "views/ui_image_view.h"
#include "views/ui_scroll_view.h"

bool info_screen::initWithLayout(const InfoPageLayout& layout) {
    attachViews();
    myview->addSubview(views::UIImageView::create(platform::kScreenBounds,
                                                  views::UIImage::imageNamed("menu_blank.png")));
    if (!layout.backdrop.empty()) {
        myview->addSubview(views::UIImageView::create(platform::kScreenBounds,
                                                      views::UIImage::imageNamed(layout.backdrop)));
    }
    myview->addSubview(views::UIImageView::create({{0, 5}, {platform::kScreenWidth, 40}},
                                                  views::UIImage::imageNamed(layout.title)));

    // The area spans y 50 to 443 (50 + 393), which leaves 5 points before the OK button at 448.
    auto scrollArea = views::UIScrollView::create({{0, 50}, {platform::kScreenWidth, 393}});
    scrollArea->setContentSize({platform::kScreenWidth, layout.contentHeight});
    scrollArea->setScrollEnabled(true);
    scrollArea->setShowsHorizontalScrollIndicator(false);
    scrollArea->setShowsVerticalScrollIndicator(true);
    myview->addSubview(scrollArea);
    scrollArea->addSubview(
        views::UIImageView::create({{0, 5}, {platform::kScreenWidth, layout.contentHeight}},
                                   views::UIImage::imageNamed(layout.page)));

    myview->addSubview(customButton({{123, 448}, {74, 27}}, "ok_button.png",
                                    [this](views::UIControl* sender) { button3Tapped(sender); }));
    return true;
}

void info_screen::button3Tapped(views::UIControl*) {
    leaveForMenu();
}

bool info_screen::pressOk() {
    // The null sender does no harm, as button3Tapped() ignores its argument.
    button3Tapped(nullptr);
    return true;
}
