#include "views/ui_button.h"

namespace views {

namespace {

/// How far outside its frame a held touch still counts as inside, as on a phone.
constexpr float kTouchSlop = 8;
/// A pressed button without a highlighted picture: its colours at this share of 255.
constexpr std::uint8_t kPressedShade = 165;
/// A hovered one: this much of its picture added over itself.
constexpr std::uint8_t kHoverLight = 56;

bool inside(const UIView& view, const UITouch& touch, float slop) {
    platform::Point p = touch.locationInView(&view);
    platform::Size s = view.frame().size;
    return p.x >= -slop && p.y >= -slop && p.x < s.width + slop && p.y < s.height + slop;
}

}  // namespace

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
    auto found = images_.find(state);
    return found == images_.end() ? nullptr : found->second;
}

std::shared_ptr<UIImage> UIButton::currentBackgroundImage() const {
    if (isHighlighted() || (isHovered() && isEnabled()))
        if (auto image = backgroundImageForState(UIControlState::Highlighted))
            return image;
    if (!isEnabled())
        if (auto image = backgroundImageForState(UIControlState::Disabled))
            return image;
    return backgroundImageForState(UIControlState::Normal);
}

bool UIButton::touchesBegan(const std::vector<UITouch>& touches) {
    if (!isEnabled() || touches.empty())
        return false;
    setHighlighted(inside(*this, touches.front(), 0));
    return true;
}

bool UIButton::touchesMoved(const std::vector<UITouch>& touches) {
    if (!isEnabled() || touches.empty())
        return false;
    setHighlighted(inside(*this, touches.front(), kTouchSlop));
    return true;
}

bool UIButton::touchesEnded(const std::vector<UITouch>& touches) {
    bool wasEnabled = isEnabled();
    setHighlighted(false);
    if (!wasEnabled || touches.empty())
        return false;
    if (inside(*this, touches.front(), kTouchSlop))
        sendActionsForControlEvents(UIControlEvent::TouchUpInside);
    return true;
}

bool UIButton::touchesCancelled(const std::vector<UITouch>&) {
    setHighlighted(false);
    return true;
}

void UIButton::activate() {
    if (isEnabled())
        sendActionsForControlEvents(UIControlEvent::TouchUpInside);
}

void UIButton::drawSelf(platform::Renderer& renderer, platform::Point origin) {
    auto image = currentBackgroundImage();
    if (!image)
        return;
    const platform::Rect box{origin, frame().size};
    platform::Color4B tint;
    // Without a picture of its own for the disabled state, a disabled button shows its
    // normal picture dimmed.
    if (!isEnabled() && !backgroundImageForState(UIControlState::Disabled))
        tint.a = 110;
    // Without a highlighted picture, a pressed button shows its normal one darkened, as a
    // phone does, and one under the mouse shows it a little lighter.
    const bool plain = isEnabled() && !backgroundImageForState(UIControlState::Highlighted);
    if (plain && isHighlighted())
        tint.r = tint.g = tint.b = kPressedShade;
    image->drawInRect(renderer, box, tint);
    if (plain && !isHighlighted() && isHovered())
        image->drawInRect(renderer, box, {255, 255, 255, kHoverLight},
                          platform::BlendMode::Additive);
}

void UIButton::describe(FieldVisitor& out) const {
    UIControl::describe(out);
    auto keyImage = [&out](std::string_view key, const std::shared_ptr<UIImage>& image) {
        if (image)
            out.field(key, image->name());
        else
            out.nullField(key);
    };
    keyImage("image", backgroundImageForState(UIControlState::Normal));
    keyImage("highlightedImage", backgroundImageForState(UIControlState::Highlighted));
}

}  // namespace views
