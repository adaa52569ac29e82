#include "engine/sprite.h"

#include <algorithm>

#include "engine/director.h"

namespace engine {

namespace {

// Points per texture pixel: 1 for the game's 1x art.
float pointsPerPixel(const platform::Texture& texture) {
    return texture.pixelWidth() > 0 ? texture.pointSize().width / float(texture.pixelWidth()) : 1;
}

}  // namespace

Sprite::~Sprite() {
    // Stopped here rather than in ~Node: an animation restoring its first frame on stop needs
    // the sprite still whole.
    stopAllActions();
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file, Rect rect) {
    auto sprite = std::make_shared<Sprite>();
    sprite->imageName_ = file;
    sprite->texture_ = Director::sharedDirector().textureCache().addImage(file);
    sprite->rect_ = rect;
    const float scale = sprite->texture_ ? pointsPerPixel(*sprite->texture_) : 1;
    sprite->setContentSize({rect.size.width * scale, rect.size.height * scale});
    return sprite;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto texture = Director::sharedDirector().textureCache().addImage(file);
    const Rect whole =
        texture ? makeRect(0, 0, float(texture->pixelWidth()), float(texture->pixelHeight()))
                : Rect{};
    return create(file, whole);
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto frame = Director::sharedDirector().spriteFrameCache().spriteFrameByName(frameName);
    if (!frame) {
        // An empty picture that still knows which frame was asked for.
        frame = std::make_shared<SpriteFrame>(SpriteFrame{frameName, {}, nullptr, {}});
    }
    return createWithSpriteFrame(std::move(frame));
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setDisplayFrame(std::move(frame));
    return sprite;
}

void Sprite::setDisplayFrame(std::shared_ptr<SpriteFrame> frame) {
    if (!frame)
        return;
    frame_ = std::move(frame);
    texture_ = frame_->texture;
    rect_ = frame_->rect;
    const float scale = texture_ ? pointsPerPixel(*texture_) : 1;
    setContentSize({rect_.size.width * scale, rect_.size.height * scale});
}

const std::string& Sprite::frameName() const {
    static const std::string none;
    return frame_ ? frame_->name : none;
}

void Sprite::draw(platform::Renderer& renderer, Point worldCentre) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0)
        return;
    const platform::Texture& texture = *texture_;
    // The part of the source rectangle the image really has: an image smaller than the
    // rectangle shows what it has, unstretched, where it would be in the full rectangle.
    const float x0 = std::max(rect_.minX(), 0.0f);
    const float y0 = std::max(rect_.minY(), 0.0f);
    const float x1 = std::min(rect_.maxX(), float(texture.pixelWidth()));
    const float y1 = std::min(rect_.maxY(), float(texture.pixelHeight()));
    if (x1 <= x0 || y1 <= y0)
        return;

    const Size size = contentSize();
    const float sx = size.width / rect_.size.width;
    const float sy = size.height / rect_.size.height;
    // Engine y up -> view y down: the sprite's top edge is at winHeight - (centre + h/2).
    const float left = worldCentre.x - size.width / 2;
    const float top = Director::kWinHeight - (worldCentre.y + size.height / 2);
    const Rect source = makeRect(x0, y0, x1 - x0, y1 - y0);
    const Rect dest = makeRect(left + (x0 - rect_.minX()) * sx, top + (y0 - rect_.minY()) * sy,
                               source.size.width * sx, source.size.height * sy);
    renderer.drawTexture(texture, source, dest, {color_.r, color_.g, color_.b, opacity_});
}

}  // namespace engine
