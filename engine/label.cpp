#include "engine/label.h"

#include "engine/director.h"

namespace engine {

Label::Label(std::string text, std::string fontName, float fontSize)
    : text_(std::move(text)), fontName_(std::move(fontName)), fontSize_(fontSize) {
    measure();
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    dirty_ = true;
    measure();
}

void Label::setColor(Color3B c) {
    if (c == color_)
        return;
    color_ = c;
    dirty_ = true;
}

void Label::measure() {
    // Known before the first draw, so the label's bounding box is right at once. Measured in
    // points, the same at every window size: the glyphs are drawn sharper on a larger window,
    // but the layout and what a dump reports never depend on it.
    Director& director = Director::sharedDirector();
    if (text_.empty() || !director.draws()) {
        setContentSize({});
        return;
    }
    setContentSize(director.fonts().measureText(text_, fontName_, fontSize_, 1));
}

void Label::prepare(const std::string& text, const std::string& fontName, float fontSize,
                    Color3B colour) {
    Director& director = Director::sharedDirector();
    if (!director.draws())
        return;
    director.fonts().measureText(text, fontName, fontSize, 1);
    director.fonts().renderText(director.renderer(), text, fontName, fontSize,
                                {colour.r, colour.g, colour.b, 255});
}

void Label::draw(platform::Renderer& renderer, Point worldCentre) {
    // A new window scale (x2 -> x3) rasterises again, so the text stays crisp.
    if (dirty_ || renderer.pixelScale() != rasterScale_) {
        dirty_ = false;
        rasterScale_ = renderer.pixelScale();
        texture_ = text_.empty() ? nullptr
                                 : Director::sharedDirector().fonts().renderText(
                                       renderer, text_, fontName_, fontSize_,
                                       {color_.r, color_.g, color_.b, 255});
    }
    if (!texture_)
        return;
    const Size size = texture_->pointSize();
    const Rect source =
        makeRect(0, 0, float(texture_->pixelWidth()), float(texture_->pixelHeight()));
    const Rect dest =
        makeRect(worldCentre.x - size.width / 2,
                 Director::kWinHeight - (worldCentre.y + size.height / 2), size.width, size.height);
    renderer.drawTexture(*texture_, source, dest);
}

}  // namespace engine
