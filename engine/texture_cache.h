#pragma once
// Textures by file name, loaded from the resources folder on first use and shared.
// A missing or undecodable image gives null (the sprite shows an empty picture of its
// rectangle's size); the failure is remembered so the disk is asked once, and reported once
// on stderr. A cache without a renderer (a race played to check it, with nothing drawn) reads
// only each picture's size, and its textures draw nothing.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/renderer.h"

namespace engine {

class TextureCache {
public:
    TextureCache(platform::Renderer& renderer, std::filesystem::path root)
        : renderer_(&renderer), root_(std::move(root)) {}
    /// Sizes only: no renderer.
    explicit TextureCache(std::filesystem::path root) : root_(std::move(root)) {}

    std::shared_ptr<platform::Texture> addImage(const std::string& name);
    /// Loads the pictures now, with the variants the display draws them from, so the frames
    /// that first show them pay nothing for them.
    void preload(const std::vector<std::string>& names);
    /// Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    /// Textures held (names that failed to load are not counted).
    std::size_t count() const;

    /// Loads now the variant of the texture the renderer draws it from (nothing without one).
    void prepare(const platform::Texture& texture);

    const std::filesystem::path& root() const { return root_; }

private:
    platform::Renderer* renderer_ = nullptr;
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<platform::Texture>> textures_;  // null: failed
};

}  // namespace engine
