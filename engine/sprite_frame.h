#pragma once
// A named rectangle of a texture, as a sprite-frame atlas lists it.

#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/renderer.h"

namespace engine {

struct SpriteFrame {
    std::string name;                            // e.g. "fstart1.png"
    std::string textureName;                     // the atlas's image file
    std::shared_ptr<platform::Texture> texture;  // null when the image is missing
    platform::Rect rect;                         // in texture pixels, origin top left
};

}  // namespace engine
