/*
 * Lays out a page of fixed pictures around one scrolling picture, with the differences between
 * screens passed in as an InfoPageLayout. Views are added from back to front, so the order of the
 * calls decides what covers what. The OK button and pressOk share one way out to the menu.
 */
#include "info_screen.h"

#include "views/ui_image.h"
#include "views/ui_image_view.h"
#include "views/ui_scroll_view.h"

bool info_screen::initWithLayout(const InfoPageLayout& layout) {
    // Must come first, as everything below is added to myview.
    attachViews();
    myview->addSubview(views::UIImageView::create({{0, 0}, {320, 480}},
                                                  views::UIImage::imageNamed("menu_blank.png")));
    if (!layout.backdrop.empty()) {
        myview->addSubview(views::UIImageView::create({{0, 0}, {320, 480}},
                                                      views::UIImage::imageNamed(layout.backdrop)));
    }
    myview->addSubview(
        views::UIImageView::create({{0, 5}, {320, 40}}, views::UIImage::imageNamed(layout.title)));

    auto scrollArea = views::UIScrollView::create({{0, 50}, {320, 393}});
    // Only the height beyond the 393-point frame can be scrolled.
    scrollArea->setContentSize({320, layout.contentHeight});
    scrollArea->setScrollEnabled(true);
    scrollArea->setShowsHorizontalScrollIndicator(false);
    scrollArea->setShowsVerticalScrollIndicator(true);
    myview->addSubview(scrollArea);
    scrollArea->addSubview(views::UIImageView::create({{0, 5}, {320, layout.contentHeight}},
                                                      views::UIImage::imageNamed(layout.page)));

    // Added to myview and not to the scroll area, which ends at 443, so the button stays put below
    // the moving page.
    myview->addSubview(customButton({{123, 448}, {74, 27}}, "ok_button.png",
                                    [this](views::UIControl* sender) { button3Tapped(sender); }));
    return true;
}

void info_screen::button3Tapped(views::UIControl*) {
    leaveForMenu();
}

bool info_screen::pressOk() {
    button3Tapped(nullptr);
    return true;
}
