#pragma once
// A view that clips its content to its frame and scrolls it vertically: by dragging, by the
// mouse wheel, and by the arrow and Page keys when focused. It stops at the content's ends
// and shows the vertical indicator while scrolling (when asked to), never a horizontal one
// unless asked.

#include "views/ui_view.h"

namespace views {

class UIScrollView : public UIView {
public:
    explicit UIScrollView(platform::Rect frame);
    static std::shared_ptr<UIScrollView> create(platform::Rect frame) {
        return std::make_shared<UIScrollView>(frame);
    }
    std::string className() const override { return "UIScrollView"; }

    void setContentSize(platform::Size s);
    platform::Size contentSize() const { return contentSize_; }
    /// Clamped to 0 .. max(0, content - frame) on each axis.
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
    void describe(ViewDescriber& out) const override;

protected:
    /// Subviews draw and hit-test shifted by the content offset.
    platform::Point contentOrigin(platform::Point myOrigin) const;
    /// Whether a content size was set from outside (a table keeps it over its rows' sum).
    bool hasExplicitContentSize() const { return explicitContentSize_; }
    /// Sets the content size without marking it as set from outside.
    void setComputedContentSize(platform::Size s);

private:
    /// Scrolls to offset (clamped) and shows the indicator for a moment if it moved.
    bool scrollTo(platform::Point offset);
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
};

}  // namespace views
