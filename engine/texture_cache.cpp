#include "engine/texture_cache.h"

#include <cstdio>

#include "platform/image_size.h"

namespace engine {

std::shared_ptr<platform::Texture> TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end())
        return it->second;
    std::shared_ptr<platform::Texture> texture;
    if (!name.empty() && renderer_) {
        texture = renderer_->loadTexture((root_ / name).string());
    } else if (!name.empty()) {
        // Only the sizes, for a director that simulates without drawing. Where only the
        // sharper picture was shipped (the page carries no x1 files), the x1 picture is half
        // of it, as the renderer makes it.
        if (const auto size = platform::pngSize(root_ / name)) {
            texture = std::make_shared<platform::Texture>(nullptr, size->width, size->height,
                                                          float(size->width), float(size->height));
        } else if (name.ends_with(".png")) {
            const std::string sharper = name.substr(0, name.size() - 4) + "@2x.png";
            if (const auto big = platform::pngSize(root_ / sharper);
                big && big->width % 2 == 0 && big->height % 2 == 0) {
                const int w = big->width / 2;
                const int h = big->height / 2;
                texture = std::make_shared<platform::Texture>(nullptr, w, h, float(w), float(h));
            }
        }
    }
    // The one place a missing picture is reported, once per name.
    if (!texture)
        std::fprintf(stderr, "vantrel: missing image %s\n", name.c_str());
    textures_.emplace(name, texture);
    return texture;
}

void TextureCache::preload(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (auto texture = addImage(name))
            prepare(*texture);
}

void TextureCache::prepare(const platform::Texture& texture) {
    if (renderer_)
        renderer_->prepare(texture);
}

void TextureCache::removeUnusedTextures() {
    // A use count of 1 means the map holds the only reference. Null entries go too, so a name that
    // failed is tried, and reported, again on its next request.
    std::erase_if(textures_,
                  [](const auto& entry) { return !entry.second || entry.second.use_count() == 1; });
}

std::size_t TextureCache::count() const {
    std::size_t n = 0;
    for (const auto& [name, texture] : textures_)
        if (texture)
            ++n;
    return n;
}

}  // namespace engine
