#include "views/ui_label.h"

#include <algorithm>

#include "views/ui_application.h"

namespace views {

namespace {

constexpr const char* kEllipsis = "\u2026";

/// Where each UTF-8 character of text starts, and the text's end.
std::vector<std::size_t> characterEnds(const std::string& text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    return ends;
}

}  // namespace

std::string UILabel::fittedText(const std::string& text, float width,
                                const std::function<float(const std::string&)>& measure) {
    if (text.empty() || measure(text) <= width)
        return text;
    // The longest start of the text that fits with the ellipsis after it; widths grow with
    // the characters kept, so a binary search finds it.
    const std::vector<std::size_t> ends = characterEnds(text);
    auto cut = [&text](std::size_t end) {
        std::string kept = text.substr(0, end);
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        return kept + kEllipsis;
    };
    std::size_t lo = 0;  // characters known to fit
    std::size_t hi = ends.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (measure(cut(ends[mid - 1])) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo == 0 ? std::string(kEllipsis) : cut(ends[lo - 1]);
}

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
    if (dirty_ || renderedScale_ != renderer.pixelScale() || fittedWidth_ != frame().size.width) {
        texture_.reset();
        if (!text_.empty() && UIApplication::exists()) {
            platform::FontLibrary& fonts = UIApplication::sharedApplication().fonts();
            const float scale = renderer.pixelScale();
            const std::string shown =
                fittedText(text_, frame().size.width, [&](const std::string& t) {
                    return fonts.measureText(t, font_.name, font_.size, scale).width;
                });
            texture_ =
                fonts.renderText(renderer, shown, font_.name, font_.size, color_.toColor4B());
        }
        fittedWidth_ = frame().size.width;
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

    // One line only: a text too long already ends in an ellipsis; the clip keeps a glyph's
    // overhang out of the next column. Glyphs taller than the frame are left whole.
    float top = std::min(origin.y, y);
    float bottom = std::max(origin.y + box.height, y + text.height);
    renderer.pushClip({{origin.x, top}, {box.width, bottom - top}});
    renderer.drawTexture(*texture_,
                         {{0, 0}, {float(texture_->pixelWidth()), float(texture_->pixelHeight())}},
                         {{x, y}, text});
    renderer.popClip();
}

void UILabel::describe(FieldVisitor& out) const {
    UIView::describe(out);
    out.field("text", text_);
    out.field("font", font_.name);
    out.field("fontSize", double(font_.size));
}

}  // namespace views
