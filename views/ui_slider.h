#pragma once
// A horizontal slider: a track, a minimum-track image to the left of the thumb, a thumb.
// Dragging moves the thumb (continuous sends value-changed while it moves); a touch on the
// track moves the thumb there. Left/Right step it when focused.

#include "views/ui_control.h"
#include "views/ui_image.h"

namespace views {

class UISlider : public UIControl {
public:
    explicit UISlider(platform::Rect frame) : UIControl(frame) {}
    static std::shared_ptr<UISlider> create(platform::Rect frame) {
        return std::make_shared<UISlider>(frame);
    }
    std::string className() const override { return "UISlider"; }

    void setMinimumValue(float v) { minimum_ = v; }
    float minimumValue() const { return minimum_; }
    void setMaximumValue(float v) { maximum_ = v; }
    float maximumValue() const { return maximum_; }
    /// Clamped to the range for showing; value() returns the clamped value (also after the
    /// range changes).
    void setValue(float v);
    float value() const;
    void setContinuous(bool c) { continuous_ = c; }
    bool isContinuous() const { return continuous_; }
    void setMinimumTrackImage(std::shared_ptr<UIImage> image, UIControlState state);
    void setMaximumTrackImage(std::shared_ptr<UIImage> image, UIControlState state);
    void setThumbImage(std::shared_ptr<UIImage> image, UIControlState state);

    bool touchesBegan(const std::vector<UITouch>& touches) override;
    bool touchesMoved(const std::vector<UITouch>& touches) override;
    bool touchesEnded(const std::vector<UITouch>& touches) override;
    bool touchesCancelled(const std::vector<UITouch>& touches) override;
    bool focusedKey(platform::Key key) override;
    void drawSelf(platform::Renderer& renderer, platform::Point origin) override;
    void describe(FieldVisitor& out) const override;

    /// The thumb's size in points: its image's, or the default round thumb's.
    platform::Size thumbSize() const;
    /// The thumb centre's x in window points for the current value.
    float thumbCenterXInWindow() const;

private:
    void trackTo(const UITouch& touch, bool send);
    /// Sets the value (clamped); true when it changed.
    bool changeValue(float v);

    float minimum_ = 0;
    float maximum_ = 1;
    float value_ = 0;
    bool continuous_ = true;
    std::shared_ptr<UIImage> minTrack_;
    std::shared_ptr<UIImage> maxTrack_;
    std::shared_ptr<UIImage> thumb_;
    std::shared_ptr<UIImage> thumbHighlighted_;
    float valueAtTouchStart_ = 0;
};

}  // namespace views
