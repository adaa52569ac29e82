/*
 * A view around one shared image, which may be null. Drawing hands the frame's size to the image,
 * whose own caps decide what stretches.
 */
#pragma once
// Shows an image stretched to its frame. Passes touches on.

#include "views/ui_image.h"
#include "views/ui_view.h"

namespace views {

class UIImageView : public UIView {
public:
    UIImageView(platform::Rect frame, std::shared_ptr<UIImage> image)
        : UIView(frame), image_(std::move(image)) {}
    static std::shared_ptr<UIImageView> create(platform::Rect frame,
                                               std::shared_ptr<UIImage> image) {
        return std::make_shared<UIImageView>(frame, std::move(image));
    }
    std::string className() const override { return "UIImageView"; }
    // Swaps only the pointer: the frame keeps its size whatever the new image measures, and the
    // next drawSelf shows it.
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void drawSelf(platform::Renderer& renderer, platform::Point origin) override;
    void describe(FieldVisitor& out) const override;

private:
    std::shared_ptr<UIImage> image_;
};

}  // namespace views
