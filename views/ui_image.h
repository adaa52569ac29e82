#pragma once
// Images by name. imageNamed returns the same object for the same name for the whole run,
// so screens can tell a button's picture by identity. A missing file gives an image with no
// texture (it draws nothing), still the same object each time.

#include <map>
#include <memory>
#include <string>

#include "platform/renderer.h"

namespace views {

class UIImage {
public:
    UIImage(std::string name, std::shared_ptr<platform::Texture> texture);
    /// The shared image for a file name in the resources folder.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);

    /// A new image over the same texture that stretches its middle and keeps leftCapWidth
    /// (and, when topCapHeight is 0, the full height) unstretched.
    std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(int leftCapWidth,
                                                              int topCapHeight) const;

    const std::string& name() const { return name_; }
    const std::shared_ptr<platform::Texture>& texture() const { return texture_; }
    /// In points; (0, 0) when the file is missing.
    platform::Size size() const;
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }

    /// Draws into rect, stretching by the caps when it has any.
    void drawInRect(platform::Renderer& renderer, const platform::Rect& rect,
                    platform::Color4B tint = {},
                    platform::BlendMode blend = platform::BlendMode::Alpha) const;

private:
    std::string name_;
    std::shared_ptr<platform::Texture> texture_;
    int leftCap_ = 0;
    int topCap_ = 0;
};

/// The named-image cache the application owns.
class UIImageCache {
public:
    UIImageCache(platform::Renderer& renderer, std::string root);
    std::shared_ptr<UIImage> imageNamed(const std::string& name);
    std::size_t count() const { return images_.size(); }

private:
    platform::Renderer& renderer_;
    std::string root_;
    std::map<std::string, std::shared_ptr<UIImage>> images_;
};

}  // namespace views
