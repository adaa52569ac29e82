#include "views/ui_label.h"

#include <algorithm>

#include "views/ui_application.h"

namespace views {

void UILabel::setText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    dirty_ = true;
}

void UILabel::setFont(UIFont font) {
    if (font == font_)
        return;
    font_ = std::move(font);
    dirty_ = true;
}

void UILabel::setTextColor(UIColor c) {
    if (c == color_)
        return;
    color_ = c;
    dirty_ = true;
}

void UILabel::drawSelf(platform::Renderer& renderer, platform::Point origin) {
    if (dirty_ || renderedScale_ != renderer.pixelScale()) {
        texture_.reset();
        if (!text_.empty() && UIApplication::exists())
            texture_ = UIApplication::sharedApplication().fonts().renderText(
                renderer, text_, font_.name, font_.size, color_.toColor4B());
        renderedScale_ = renderer.pixelScale();
        dirty_ = false;
    }
    if (!texture_)
        return;

    platform::Size box = frame().size;
    platform::Size text = texture_->pointSize();
    float x = origin.x;
    if (alignment_ == UITextAlignment::Center)
        x += (box.width - text.width) / 2;
    if (alignment_ == UITextAlignment::Right)
        x += box.width - text.width;
    float y = origin.y + (box.height - text.height) / 2;

    // One line only: what does not fit is cut at the frame's left and right edges, so a long
    // text never runs into the next column. Glyphs taller than the frame are left whole.
    float top = std::min(origin.y, y);
    float bottom = std::max(origin.y + box.height, y + text.height);
    renderer.pushClip({{origin.x, top}, {box.width, bottom - top}});
    renderer.drawTexture(*texture_,
                         {{0, 0}, {float(texture_->pixelWidth()), float(texture_->pixelHeight())}},
                         {{x, y}, text});
    renderer.popClip();
}

void UILabel::describe(ViewDescriber& out) const {
    UIView::describe(out);
    out.key("text", text_);
    out.key("font", font_.name);
    out.key("fontSize", double(font_.size));
}

}  // namespace views
