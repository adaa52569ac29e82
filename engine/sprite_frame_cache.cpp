#include "engine/sprite_frame_cache.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/texture_cache.h"
#include "platform/files.h"
#include "platform/plist.h"

namespace engine {

namespace {

// An atlas field: an integer (a real with no fraction is taken too), 0 .. 65535.
std::optional<float> pixelField(const platform::PlistValue& dict, std::string_view key) {
    const platform::PlistValue* v = dict.find(key);
    if (!v)
        return std::nullopt;
    double value = 0;
    if (v->kind == platform::PlistValue::Kind::Integer)
        value = double(v->integer);
    else if (v->kind == platform::PlistValue::Kind::Real && std::floor(v->real) == v->real)
        value = v->real;
    else
        return std::nullopt;
    if (value < 0 || value > 65535)
        return std::nullopt;
    return float(value);
}

// An atlas names a picture beside it, never one elsewhere on the disk.
bool insideResources(const std::string& name) {
    const std::filesystem::path path(name);
    if (name.empty() || path.is_absolute())
        return false;
    for (const auto& part : path)
        if (part == "..")
            return false;
    return true;
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    if (atlases_.contains(plistName))
        return true;
    const auto bytes = platform::readFile(textures_.root() / plistName, 4u << 20);
    if (!bytes)
        return false;
    const auto root = platform::parsePlist(*bytes);
    if (!root || !root->isDict())
        return false;
    const platform::PlistValue* textureName = root->find("texture");
    const platform::PlistValue* frames = root->find("frames");
    if (!textureName || !textureName->isString() || !frames || !frames->isDict() ||
        !insideResources(textureName->string))
        return false;

    // A missing image still gives frames of the right size (they draw nothing).
    auto texture = textures_.addImage(textureName->string);
    if (texture)
        textures_.prepare(*texture);
    for (const auto& [name, entry] : frames->dict) {
        if (name.empty() || !entry.isDict())
            continue;
        const auto x = pixelField(entry, "x");
        const auto y = pixelField(entry, "y");
        const auto w = pixelField(entry, "width");
        const auto h = pixelField(entry, "height");
        if (!x || !y || !w || !h || *w <= 0 || *h <= 0)
            continue;
        // A frame must lie inside its picture: one reaching beyond it cuts nothing real, and
        // drawing its rectangle could ask the renderer for gigabytes.
        if (texture &&
            (*x + *w > float(texture->pixelWidth()) || *y + *h > float(texture->pixelHeight())))
            continue;
        frames_[name] = std::make_shared<SpriteFrame>(
            SpriteFrame{name, textureName->string, texture, platform::makeRect(*x, *y, *w, *h)});
    }
    atlases_.insert(plistName);
    return true;
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

}  // namespace engine
