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

    bool takesTouches() const override { return scrollEnabled_ && isUserInteractionEnabled(); }
    bool touchesBegan(const std::vector<UITouch>& touches) override;
    bool touchesMoved(const std::vector<UITouch>& touches) override;
    bool touchesEnded(const std::vector<UITouch>& touches) override;
    bool scrollWheel(float lines) override;
    bool canBecomeFocused() const override;
    bool focusedKey(platform::Key key) override;
    void draw(platform::Renderer& renderer, platform::Point superOrigin) override;
    void describe(ViewDescriber& out) const override;

protected:
    /// Subviews draw and hit-test shifted by the content offset.
    platform::Point contentOrigin(platform::Point myOrigin) const;

private:
    platform::Size contentSize_;
    platform::Point offset_;
    bool scrollEnabled_ = true;
    bool showsH_ = true;
    bool showsV_ = true;
    platform::Point dragStart_;
    platform::Point offsetAtDragStart_;
    double indicatorUntil_ = -1;  // application time until which the indicator shows
};

}  // namespace views
