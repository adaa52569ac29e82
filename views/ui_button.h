#pragma once
// A custom-type button: background images by state, fires touch-up-inside when a touch that
// began on it ends inside it. A disabled button takes no touches and sends nothing.

#include <map>

#include "views/ui_control.h"
#include "views/ui_image.h"

namespace views {

class UIButton : public UIControl {
public:
    explicit UIButton(platform::Rect frame = {}) : UIControl(frame) {}
    /// UIButtonTypeCustom: no system look of its own.
    static std::shared_ptr<UIButton> buttonWithTypeCustom() { return std::make_shared<UIButton>(); }
    std::string className() const override { return "UIButton"; }

    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;
    /// The image shown now: highlighted while pressed or hovered by the mouse (when set),
    /// else normal.
    std::shared_ptr<UIImage> currentBackgroundImage() const;

    bool touchesBegan(const std::vector<UITouch>& touches) override;
    bool touchesMoved(const std::vector<UITouch>& touches) override;
    bool touchesEnded(const std::vector<UITouch>& touches) override;
    bool touchesCancelled(const std::vector<UITouch>& touches) override;
    void activate() override;
    void drawSelf(platform::Renderer& renderer, platform::Point origin) override;
    void describe(FieldVisitor& out) const override;

private:
    std::map<UIControlState, std::shared_ptr<UIImage>> images_;
};

}  // namespace views
