#pragma once
// One line of text in a frame. A text too long for the frame is cut at its end with an
// ellipsis ("…"), as a phone's label does by default.

#include <functional>
#include <string>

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
    /// "text" is the whole text, however it is cut on screen.
    void describe(FieldVisitor& out) const override;

    /// What a label width points wide shows of text: the text itself when it fits, else its
    /// longest start (trailing spaces dropped) followed by "…" that fits, never splitting a
    /// UTF-8 character; only "…" when not even one character fits. measure gives a text's
    /// width in points.
    static std::string fittedText(const std::string& text, float width,
                                  const std::function<float(const std::string&)>& measure);

private:
    std::string text_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor color_ = UIColor::blackColor();
    UITextAlignment alignment_ = UITextAlignment::Left;
    std::shared_ptr<platform::Texture> texture_;
    float renderedScale_ = 0;  // the pixel scale texture_ was made at
    float fittedWidth_ = -1;   // the frame width texture_'s text was cut for
    bool dirty_ = true;
};

}  // namespace views
