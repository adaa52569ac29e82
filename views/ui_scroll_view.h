#pragma once
// A view that clips its content to its frame and scrolls it: by dragging, by the mouse wheel,
// and by the arrow and Page keys when focused. As a phone's scroll view does by default, a
// flick keeps the content moving after the finger lifts, slowing down, and at the content's
// ends a drag stretches past the end with growing resistance and the content springs back
// when let go (an axis with nothing to scroll never moves). It comes to rest between the
// ends; the wheel and the keys move it at once and stop at the ends. The vertical indicator
// shows while scrolling (when asked to), never a horizontal one unless asked.
//
// The motion after a flick runs on the application's frames (it is a frame observer while
// it moves), so the virtual clock drives it.

#include <deque>

#include "views/frame_observer.h"
#include "views/ui_view.h"

namespace views {

class UIScrollView : public UIView, public FrameObserver {
public:
    explicit UIScrollView(platform::Rect frame);
    ~UIScrollView() override;
    static std::shared_ptr<UIScrollView> create(platform::Rect frame) {
        return std::make_shared<UIScrollView>(frame);
    }
    std::string className() const override { return "UIScrollView"; }

    void setContentSize(platform::Size s);
    platform::Size contentSize() const { return contentSize_; }
    /// Clamped to 0 .. max(0, content - frame) on each axis; stops any motion. While the
    /// content bounces the offset read back may lie a little past an end.
    void setContentOffset(platform::Point offset);
    platform::Point contentOffset() const { return offset_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsH_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsVerticalScrollIndicator(bool s) { showsV_ = s; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    /// Whether an indicator is on screen now (while scrolling and a moment after).
    bool isShowingVerticalIndicator() const;
    /// The largest offset on each axis: max(0, content - frame).
    platform::Point maximumContentOffset() const;
    /// The content moves on its own: coasting after a flick or springing back from an end.
    bool isDecelerating() const { return moving_; }
    /// Whether the next frames draw something new without any input: the content moves, or
    /// the indicator is still to fade.
    bool isAnimating() const;
    /// Advances the motion after a flick by dt seconds.
    void frameUpdate(double dt) override;
    /// 0 while the content moves; else the time until the indicator fades, or never.
    double secondsUntilNextFrame() const override;

    bool takesTouches() const override { return scrollEnabled_ && isUserInteractionEnabled(); }
    bool touchesBegan(const std::vector<UITouch>& touches) override;
    bool touchesMoved(const std::vector<UITouch>& touches) override;
    bool touchesEnded(const std::vector<UITouch>& touches) override;
    bool touchesCancelled(const std::vector<UITouch>& touches) override;
    bool scrollWheel(float lines) override;
    /// Subviews sit shifted by minus the content offset.
    platform::Point contentShift() const override;
    bool canBecomeFocused() const override;
    bool focusedKey(platform::Key key) override;
    void draw(platform::Renderer& renderer, platform::Point superOrigin) override;
    void describe(FieldVisitor& out) const override;

protected:
    /// Subviews draw and hit-test shifted by the content offset.
    platform::Point contentOrigin(platform::Point myOrigin) const;
    /// Whether a content size was set from outside (a table keeps it over its rows' sum).
    bool hasExplicitContentSize() const { return explicitContentSize_; }
    /// Sets the content size without marking it as set from outside.
    void setComputedContentSize(platform::Size s);

private:
    /// Scrolls to offset (clamped), stopping any motion, and shows the indicator for a moment
    /// if it moved.
    bool scrollTo(platform::Point offset);
    /// Moves to offset as it is (a drag or the motion may go past an end) and shows the
    /// indicator for a moment.
    void moveTo(platform::Point offset);
    /// Takes or leaves the application's frames: while moving or the indicator shows.
    void watchFrames(bool on);
    void stopMoving();
    /// The finger's velocity in points a second over its last moments, from dragSamples_.
    platform::Point releaseVelocity() const;
    void drawIndicators(platform::Renderer& renderer, platform::Point myOrigin) const;

    platform::Size contentSize_;
    platform::Point offset_;
    bool scrollEnabled_ = true;
    bool showsH_ = true;
    bool showsV_ = true;
    platform::Point dragStart_;
    platform::Point offsetAtDragStart_;
    double indicatorUntil_ = -1;  // application time until which the indicator shows
    bool dragging_ = false;
    long long dragTouch_ = -1;
    bool explicitContentSize_ = false;

    struct Sample {
        double time;
        platform::Point location;
    };
    std::deque<Sample> dragSamples_;  // where the dragging finger was lately, oldest first
    platform::Point velocity_;        // of the offset, points a second, while moving
    bool moving_ = false;
    bool watching_ = false;  // registered as a frame observer
};

}  // namespace views
