#pragma once
// A textured rectangle: an image file cut with a source rectangle, or a named sprite frame.
// Its content size is the source rectangle's size in points; a missing image draws nothing
// but keeps that size.

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/sprite_frame.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite() = default;
    ~Sprite() override;
    /// rect is in image pixels, origin at the image's top left.
    static std::shared_ptr<Sprite> create(const std::string& file, Rect rect);
    /// The whole image.
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static std::shared_ptr<Sprite> createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);

    Kind kind() const override { return Kind::Sprite; }

    void setDisplayFrame(std::shared_ptr<SpriteFrame> frame);
    std::shared_ptr<SpriteFrame> displayFrame() const { return frame_; }

    /// The image file name (empty for a frame sprite).
    const std::string& imageName() const { return imageName_; }
    /// The frame's name (empty for an image sprite).
    const std::string& frameName() const;
    Rect textureRect() const { return rect_; }

    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t opacity() const { return opacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }

    void draw(platform::Renderer& renderer, Point worldCentre) override;

private:
    std::string imageName_;
    std::shared_ptr<platform::Texture> texture_;
    std::shared_ptr<SpriteFrame> frame_;
    Rect rect_;
    std::uint8_t opacity_ = 255;
    Color3B color_;
};

}  // namespace engine
