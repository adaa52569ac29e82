/*
 * Draws the held image over the whole frame and reports its name; without an image it draws
 * nothing and reports null.
 */
#include "views/ui_image_view.h"

namespace views {

void UIImageView::drawSelf(platform::Renderer& renderer, platform::Point origin) {
    if (image_)
        image_->drawInRect(renderer, {origin, frame().size});
}

void UIImageView::describe(FieldVisitor& out) const {
    UIView::describe(out);
    if (image_)
        out.field("image", image_->name());
    else
        out.nullField("image");
}

}  // namespace views
