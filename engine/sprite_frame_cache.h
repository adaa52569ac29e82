#pragma once
// Sprite frames by name, loaded from property-list atlases. Our atlas format:
//   <dict> texture: "hstart1.png"; frames: <dict> "fstart1.png": <dict> x, y, width, height
//   (integers, pixels, origin top left) ... </dict> </dict>
// A missing or malformed atlas adds nothing and returns false; frames with bad fields are
// skipped.

#include <map>
#include <memory>
#include <string>

#include "engine/sprite_frame.h"

namespace engine {

class TextureCache;

class SpriteFrameCache {
public:
    explicit SpriteFrameCache(TextureCache& textures) : textures_(textures) {}

    bool addSpriteFramesWithFile(const std::string& plistName);
    /// Null when no atlas loaded so far has that frame.
    std::shared_ptr<SpriteFrame> spriteFrameByName(const std::string& name) const;
    void removeSpriteFrames();
    std::size_t count() const { return frames_.size(); }

private:
    TextureCache& textures_;
    std::map<std::string, std::shared_ptr<SpriteFrame>> frames_;
};

}  // namespace engine
