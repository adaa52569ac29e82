#pragma once
// Sprite frames by name, loaded from property-list atlases. Our atlas format:
//   <dict> texture: "hstart1.png"; frames: <dict> "fstart1.png": <dict> x, y, width, height
//   (integers, pixels, origin top left) ... </dict> </dict>
// A missing or malformed atlas adds nothing and returns false; frames with bad fields are
// skipped. The rectangles are in the pixels of the 1x picture; its @2x and @4x variants lay the
// same frames out at two and four times those rectangles, so one atlas serves all of them (the
// renderer scales the rectangle to the variant it draws from).

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/sprite_frame.h"

namespace engine {

class TextureCache;

class SpriteFrameCache {
public:
    explicit SpriteFrameCache(TextureCache& textures) : textures_(textures) {}

    /// Loads an atlas once: asked again for one it holds, it returns true at once.
    bool addSpriteFramesWithFile(const std::string& plistName);
    /// Null when no atlas loaded so far has that frame.
    std::shared_ptr<SpriteFrame> spriteFrameByName(const std::string& name) const;
    std::size_t count() const { return frames_.size(); }

private:
    TextureCache& textures_;
    std::map<std::string, std::shared_ptr<SpriteFrame>> frames_;
    std::set<std::string> atlases_;  // loaded
};

}  // namespace engine
