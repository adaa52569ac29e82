#pragma once
// An information screen: a title picture at the top, one long picture of text in a
// vertically scrolling area below it, and OK back to the main menu. The about and how-to
// screens are two of these that differ only in their pictures and the page's height.

#include <memory>
#include <string>

#include "view_screen.h"
#include "views/ui_control.h"

/// What tells one information screen from another.
struct InfoPageLayout {
    /// A second full-screen picture over the menu background; empty for none.
    std::string backdrop;
    /// The title strip at (0, 5, 320, 40).
    std::string title;
    /// The page picture, at (0, 5) in the scrolling content and as tall as it.
    std::string page;
    /// The scrolling content's height (the area itself is 393 points tall).
    float contentHeight = 0;
};

class info_screen : public view_screen {
public:
    /// OK: leaves for the main menu.
    void button3Tapped(views::UIControl* sender);

protected:
    /// Builds the screen with the given pictures.
    bool initWithLayout(const InfoPageLayout& layout);
    bool pressOk() override;
};
