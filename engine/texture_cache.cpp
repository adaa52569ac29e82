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
        if (const auto size = platform::pngSize(root_ / name)) {
            texture = std::make_shared<platform::Texture>(nullptr, size->width, size->height,
                                                          float(size->width), float(size->height));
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
