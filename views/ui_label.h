#pragma once
// One line of text in a frame; text that is too long is cut at the frame's edge.

#include "views/ui_view.h"

namespace views {

class UILabel : public UIView {
public:
    explicit UILabel(platform::Rect frame) : UIView(frame) {}
    static std::shared_ptr<UILabel> create(platform::Rect frame) {
        return std::make_shared<UILabel>(frame);
    }
    std::string className() const override { return "UILabel"; }

    void setText(std::string text);
    const std::string& text() const { return text_; }
    void setFont(UIFont font);
    const UIFont& font() const { return font_; }
    void setTextColor(UIColor c);
    UIColor textColor() const { return color_; }
    void setTextAlignment(UITextAlignment a) { alignment_ = a; }
    UITextAlignment textAlignment() const { return alignment_; }

    void drawSelf(platform::Renderer& renderer, platform::Point origin) override;
    void describe(ViewDescriber& out) const override;

private:
    std::string text_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor color_ = UIColor::blackColor();
    UITextAlignment alignment_ = UITextAlignment::Left;
    std::shared_ptr<platform::Texture> texture_;
    float renderedScale_ = 0;  // the pixel scale texture_ was made at
    bool dirty_ = true;
};

}  // namespace views
