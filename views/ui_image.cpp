/*
 * Looks pictures up by name and draws them into a rectangle, whole or in up to nine pieces. A
 * lookup passes from UIImage to the application's cache, which asks the renderer for a texture the
 * first time a name is seen. Drawing cuts each axis by its own cap, then pairs every row with
 * every column.
 */
#include "views/ui_image.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "views/ui_application.h"

namespace views {

namespace {

/// One axis of a cap slice: where a piece sits in the source (points) and in the
/// destination (points).
struct Slice {
    float srcStart, srcLength, dstStart, dstLength;
};

/// Splits an axis of `source` points into `dest` points: without a cap the whole stretches;
/// with cap c the first c points and the last (source - c - 1) points keep their size and the
/// one point between stretches. When dest is smaller than both caps, the caps shrink evenly.
std::vector<Slice> sliceAxis(float source, int cap, float destStart, float dest) {
    // The caps need one point between them to stretch: a 20-point source with cap 20 stretches
    // whole, while a 21-point one is cut.
    if (cap <= 0 || float(cap) + 1 > source)
        return {{0, source, destStart, dest}};
    float first = float(cap);
    float last = source - first - 1;
    float middle = dest - first - last;
    // Source 21 with cap 10 has two 10-point ends. Into 100 points the middle gets 80; into 10 it
    // would get -10, so both ends are halved to 5 and the middle vanishes.
    if (middle < 0) {
        float shrink = dest / (first + last);
        first *= shrink;
        last *= shrink;
        middle = 0;
    }
    // Source lengths ignore the shrinking, so narrow caps are squeezed rather than cropped.
    return {{0, float(cap), destStart, first},
            {float(cap), 1, destStart + first, middle},
            {float(cap) + 1, source - float(cap) - 1, destStart + first + middle, last}};
}

}  // namespace

UIImage::UIImage(std::string name, std::shared_ptr<platform::Texture> texture)
    : name_(std::move(name)), texture_(std::move(texture)) {}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    // Without an application there is no cache to ask: each call gives a new image with a name but
    // no texture.
    if (!UIApplication::exists())
        return std::make_shared<UIImage>(name, nullptr);
    return UIApplication::sharedApplication().images().imageNamed(name);
}

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth,
                                                                   int topCapHeight) const {
    // Works on a copy because the cached image is shared; setting caps on that one would change it
    // for all its users.
    auto image = std::make_shared<UIImage>(name_, texture_);
    image->leftCap_ = std::max(0, leftCapWidth);
    image->topCap_ = std::max(0, topCapHeight);
    return image;
}

platform::Size UIImage::size() const {
    return texture_ ? texture_->pointSize() : platform::Size{};
}

void UIImage::drawInRect(platform::Renderer& renderer, const platform::Rect& rect,
                         platform::Color4B tint, platform::BlendMode blend) const {
    if (!texture_ || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    platform::Size points = texture_->pointSize();
    if (points.width <= 0 || points.height <= 0)
        return;
    // Pixels per point: caps are in points but source rectangles in pixels, so at 2 a 10-point cap
    // ends at pixel 20.
    float sx = float(texture_->pixelWidth()) / points.width;
    float sy = float(texture_->pixelHeight()) / points.height;
    auto columns = sliceAxis(points.width, leftCap_, rect.origin.x, rect.size.width);
    auto rows = sliceAxis(points.height, topCap_, rect.origin.y, rect.size.height);
    for (const Slice& row : rows) {
        // Skips empty pieces, such as a middle squeezed to nothing or the end piece when the
        // source is just cap + 1 long.
        if (row.dstLength <= 0 || row.srcLength <= 0)
            continue;
        for (const Slice& col : columns) {
            if (col.dstLength <= 0 || col.srcLength <= 0)
                continue;
            platform::Rect source{{col.srcStart * sx, row.srcStart * sy},
                                  {col.srcLength * sx, row.srcLength * sy}};
            platform::Rect dest{{col.dstStart, row.dstStart}, {col.dstLength, row.dstLength}};
            renderer.drawTexture(*texture_, source, dest, tint, blend);
        }
    }
}

UIImageCache::UIImageCache(platform::Renderer& renderer, std::string root)
    : renderer_(renderer), root_(std::move(root)) {}

std::shared_ptr<UIImage> UIImageCache::imageNamed(const std::string& name) {
    auto found = images_.find(name);
    if (found != images_.end())
        return found->second;
    auto texture = renderer_.loadTexture((std::filesystem::path(root_) / name).string());
    if (!texture)
        std::fprintf(stderr, "vantrel: image \"%s\" not found in %s\n", name.c_str(),
                     root_.c_str());
    auto image = std::make_shared<UIImage>(name, std::move(texture));
    // A failed load is stored too, so a missing file is tried and reported once per name.
    images_.emplace(name, image);
    return image;
}

}  // namespace views
