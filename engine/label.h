#pragma once
// A line of text in a named font. The text is rasterised lazily, at the output's pixel scale,
// and again only when text, font, colour or that scale change. The content size is the text's
// size in points, measured at one pixel a point whatever the window; a font that cannot be
// found leaves an empty label, and so does a director that only simulates (a label's size
// never changes a race).

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

class Label : public Node {
public:
    Label(std::string text, std::string fontName, float fontSize);
    static std::shared_ptr<Label> create(std::string text, std::string fontName, float fontSize) {
        return std::make_shared<Label>(std::move(text), std::move(fontName), fontSize);
    }
    Kind kind() const override { return Kind::Label; }
    /// Measures and rasterises a text now, for a label that will show it later: the font
    /// library keeps the last few, so that label's first frame costs nothing extra.
    static void prepare(const std::string& text, const std::string& fontName, float fontSize,
                        Color3B colour);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return fontSize_; }
    void setColor(Color3B c);
    Color3B color() const { return color_; }

    void draw(platform::Renderer& renderer, Point worldCentre) override;

private:
    void measure();

    std::string text_;
    std::string fontName_;
    float fontSize_;
    Color3B color_;
    std::shared_ptr<platform::Texture> texture_;
    bool dirty_ = true;
    float rasterScale_ = 0;  // the renderer's pixel scale the texture was made at
};

}  // namespace engine
