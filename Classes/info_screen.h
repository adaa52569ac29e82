#pragma once
// An information screen: a title picture at the top, one long picture of text in a
// vertically scrolling area below it, and OK back to the main menu. The about and how-to
// screens are two of these that differ only in their pictures and the page's height.

#include <memory>
#include <string>

#include "engine/layer.h"
#include "engine/scene.h"
#include "views/ui_control.h"
#include "views/ui_view.h"

class vantrelAppDelegate;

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

class info_screen : public engine::Layer {
public:
    ~info_screen() override;

    /// OK: leaves for the main menu.
    void button3Tapped(views::UIControl* sender);

    /// Escape or the gamepad's B is OK.
    bool keyPressed(platform::Key key) override;
    void describeFields(engine::NodeFieldVisitor& visitor) const override;

protected:
    /// Builds the screen with the given pictures.
    bool initWithLayout(const InfoPageLayout& layout);

private:
    vantrelAppDelegate* app = nullptr;
    std::shared_ptr<views::UIView> myview;
};
