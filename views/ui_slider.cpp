/*
 * Keeps a value within a range, changes it by touch or by the Left and Right keys, and draws the
 * track, its filled part and the thumb from it. The touch handlers map a finger position to a
 * value in trackTo, and changeValue reports whether the visible value moved, which decides if
 * ValueChanged is sent. The highlighted flag doubles as the drag state: touchesBegan sets it, and
 * the later touch handlers do nothing while it is clear.
 */
#include "views/ui_slider.h"

#include <algorithm>
#include <cmath>

namespace views {

namespace {

constexpr float kDefaultThumb = 28;  // the round thumb drawn when there is no image
constexpr float kTrackHeight = 5;    // the default bars
constexpr float kKeyStep = 0.05f;    // Left/Right move by this share of the range
const platform::Color4B kTrackGrey{182, 182, 188, 255};
const platform::Color4B kTrackBlue{0, 122, 255, 255};

}  // namespace

void UISlider::setValue(float v) {
    changeValue(v);
}

float UISlider::value() const {
    // The range may have changed since the value was set; show and report it clamped.
    if (!(maximum_ > minimum_))
        return minimum_;
    // std::clamp needs its bounds in order, which the test above ensures; being a negated
    // comparison, it also returns early for a NaN bound.
    return std::clamp(value_, minimum_, maximum_);
}

// Compares what value() reports before and after, not the stored number: in a range of 0 to 1,
// setting 1.5 while at 1 returns false and so sends no event.
bool UISlider::changeValue(float v) {
    // NaN would pass through std::clamp and then differ from everything, so each later call would
    // report a change.
    if (std::isnan(v))
        v = minimum_;
    const float before = value();
    value_ = maximum_ > minimum_ ? std::clamp(v, minimum_, maximum_) : minimum_;
    return value() != before;
}

// A null image for Normal brings back the drawn bar; other states leave the current image alone.
void UISlider::setMinimumTrackImage(std::shared_ptr<UIImage> image, UIControlState state) {
    if (state == UIControlState::Normal)
        minTrack_ = std::move(image);
}

void UISlider::setMaximumTrackImage(std::shared_ptr<UIImage> image, UIControlState state) {
    if (state == UIControlState::Normal)
        maxTrack_ = std::move(image);
}

void UISlider::setThumbImage(std::shared_ptr<UIImage> image, UIControlState state) {
    if (state == UIControlState::Highlighted)
        thumbHighlighted_ = std::move(image);
    else if (state == UIControlState::Normal)
        thumb_ = std::move(image);
}

// The Normal image sets the size even while highlighted, so the thumb's travel doesn't change
// during a drag. An image with an empty side counts as none.
platform::Size UISlider::thumbSize() const {
    if (thumb_) {
        const platform::Size s = thumb_->size();
        if (s.width > 0 && s.height > 0)
            return s;
    }
    return {kDefaultThumb, kDefaultThumb};
}

// The inverse of trackTo. With a frame 128 wide and a thumb of 28 the travel is 100, so a quarter
// of the range puts the centre at 14 + 25 = 39 from the left edge, and a touch at 39 gives a
// quarter back.
float UISlider::thumbCenterXInWindow() const {
    const float thumbW = thumbSize().width;
    const float travel = std::max(0.0f, frame().size.width - thumbW);
    const float range = maximum_ - minimum_;
    const float share = range > 0 ? (value() - minimum_) / range : 0;
    return originInWindow().x + thumbW / 2 + share * travel;
}

void UISlider::trackTo(const UITouch& touch, bool send) {
    const float thumbW = thumbSize().width;
    const float travel = frame().size.width - thumbW;
    const float x = touch.locationInWindow.x - originInWindow().x - thumbW / 2;
    // A slider no wider than its thumb has no travel, so a touch gives the minimum instead of
    // dividing by zero.
    const float share = travel > 0 ? std::clamp(x / travel, 0.0f, 1.0f) : 0;
    // changeValue comes first so that the value is stored even when send is false.
    if (changeValue(minimum_ + share * (maximum_ - minimum_)) && send)
        sendActionsForControlEvents(UIControlEvent::ValueChanged);
}

bool UISlider::touchesBegan(const std::vector<UITouch>& touches) {
    if (touches.empty() || !takesTouches())
        return false;
    // Taken before trackTo moves the thumb, so a plain tap on the track also counts as a change on
    // release.
    valueAtTouchStart_ = value();
    setHighlighted(true);
    // A touch on the track moves the thumb there at once, as if it had been dragged.
    trackTo(touches.front(), continuous_);
    return true;
}

bool UISlider::touchesMoved(const std::vector<UITouch>& touches) {
    if (touches.empty() || !isHighlighted())
        return false;
    trackTo(touches.front(), continuous_);
    return true;
}

bool UISlider::touchesEnded(const std::vector<UITouch>& touches) {
    if (!isHighlighted())
        return false;
    if (!touches.empty())
        trackTo(touches.front(), continuous_);
    setHighlighted(false);
    // When not continuous, the whole drag sends at most one ValueChanged, ahead of TouchUpInside,
    // and none if the thumb came back to where it started.
    if (!continuous_ && value() != valueAtTouchStart_)
        sendActionsForControlEvents(UIControlEvent::ValueChanged);
    // Let go: the value the player settled on.
    sendActionsForControlEvents(UIControlEvent::TouchUpInside);
    return true;
}

// The dragged value stays rather than reverting, and no TouchUpInside is sent.
bool UISlider::touchesCancelled(const std::vector<UITouch>&) {
    if (!isHighlighted())
        return false;
    setHighlighted(false);
    if (!continuous_ && value() != valueAtTouchStart_)
        sendActionsForControlEvents(UIControlEvent::ValueChanged);
    return true;
}

bool UISlider::focusedKey(platform::Key key) {
    if (key != platform::Key::Left && key != platform::Key::Right)
        return UIControl::focusedKey(key);
    if (!takesTouches())
        return false;
    const float step = (maximum_ - minimum_) * kKeyStep;
    // A range of 0 to 200 steps by 10. At an end nothing changes and no event goes out, yet the
    // key still counts as handled.
    if (changeValue(value() + (key == platform::Key::Left ? -step : step)))
        sendActionsForControlEvents(UIControlEvent::ValueChanged);
    return true;
}

void UISlider::drawSelf(platform::Renderer& renderer, platform::Point origin) {
    const platform::Rect f{origin, frame().size};
    const float midY = f.minY() + f.size.height / 2;
    // Rebases the centre from window points onto the origin passed in, so the thumb lines up with
    // the bars drawn from it.
    const float thumbX = thumbCenterXInWindow() - originInWindow().x + origin.x;

    // The maximum track: the whole width.
    if (maxTrack_ && maxTrack_->size().height > 0) {
        const float h = maxTrack_->size().height;
        maxTrack_->drawInRect(renderer, {{f.minX(), midY - h / 2}, {f.size.width, h}});
    } else {
        renderer.fillRoundedRect(
            {{f.minX(), midY - kTrackHeight / 2}, {f.size.width, kTrackHeight}}, kTrackHeight / 2,
            kTrackGrey);
    }
    // The minimum track: from the left end to the thumb's centre, stretched by its caps.
    const float minW = std::max(0.0f, thumbX - f.minX());
    if (minTrack_ && minTrack_->size().height > 0) {
        const float h = minTrack_->size().height;
        if (minW > 0)
            minTrack_->drawInRect(renderer, {{f.minX(), midY - h / 2}, {minW, h}});
    } else if (minW > 0) {
        // The radius shrinks with a very short bar: 2 points wide gives 1, not 2.5.
        renderer.fillRoundedRect({{f.minX(), midY - kTrackHeight / 2}, {minW, kTrackHeight}},
                                 std::min(kTrackHeight / 2, minW / 2), kTrackBlue);
    }
    // The thumb, at its own size, centred on the value.
    const std::shared_ptr<UIImage>& image =
        isHighlighted() && thumbHighlighted_ ? thumbHighlighted_ : thumb_;
    if (image && image->size().width > 0) {
        const platform::Size s = image->size();
        image->drawInRect(renderer, {{thumbX - s.width / 2, midY - s.height / 2}, s});
    } else {
        const float d = kDefaultThumb;
        // A translucent disc one point wider goes down first, leaving a half-point rim around the
        // thumb.
        renderer.fillRoundedRect({{thumbX - d / 2 - 0.5f, midY - d / 2 - 0.5f}, {d + 1, d + 1}},
                                 (d + 1) / 2, {0, 0, 0, 60});
        renderer.fillRoundedRect({{thumbX - d / 2, midY - d / 2}, {d, d}}, d / 2,
                                 isHighlighted() ? platform::Color4B{235, 235, 235, 255}
                                                 : platform::Color4B{255, 255, 255, 255});
    }
}

void UISlider::describe(FieldVisitor& out) const {
    UIControl::describe(out);
    out.field("value", static_cast<double>(value()));
    out.field("minimum", static_cast<double>(minimum_));
    out.field("maximum", static_cast<double>(maximum_));
}

}  // namespace views
