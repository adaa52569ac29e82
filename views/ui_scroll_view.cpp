#include "views/ui_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "views/ui_application.h"

namespace views {

namespace {

constexpr float kLine = 40;               // one wheel line, one arrow key
constexpr double kIndicatorLinger = 0.5;  // seconds the indicator stays after scrolling

// The motion after a flick, as a phone's scroll view moves by default.
constexpr double kCoastDecay = 2.002;    // 1/s: the speed keeps 0.998 of itself each millisecond
constexpr double kStopSpeed = 10;        // points a second: slower than this, coasting ends
constexpr double kMaxFlickSpeed = 6000;  // points a second
constexpr double kVelocityWindow = 0.1;  // seconds of the finger's last moves that give a flick
constexpr double kSpring = 14;  // 1/s: a critically damped spring pulls the content back to an
                                // end; about half a second from a stretch to rest
constexpr double kRestDistance = 0.5;      // points from the end ...
constexpr double kRestSpeed = 5;           // ... and points a second: close enough to stop
constexpr double kMotionStep = 1.0 / 120;  // seconds: the longest step of the motion
constexpr float kStretch = 0.55f;          // how hard the content resists a drag past an end

/// How far past an end the content shows while a finger is `beyond` points past it; length is
/// the frame's length on that axis. Never as far as the frame is long.
float stretched(float beyond, float length) {
    return (1 - 1 / (beyond * kStretch / length + 1)) * length;
}

/// The finger's distance past an end that shows the content `shown` points past it.
float unstretched(float shown, float length) {
    shown = std::min(shown, length * 0.99f);
    return shown * length / ((length - shown) * kStretch);
}

/// Where a drag that asks for `raw` shows the content on one axis, ends from 0 to most.
float dragged(float raw, float most, float length) {
    if (raw < 0)
        return -stretched(-raw, length);
    if (raw > most)
        return most + stretched(raw - most, length);
    return raw;
}

/// The drag position that shows the content at `shown`: dragged's inverse.
float undragged(float shown, float most, float length) {
    if (shown < 0)
        return -unstretched(-shown, length);
    if (shown > most)
        return most + unstretched(shown - most, length);
    return shown;
}

/// Advances one axis of the motion by dt: coasting and slowing between the ends, a spring
/// back to the end once past one. Returns whether it still moves.
bool advanceAxis(float& offset, float& speed, float most, double dt) {
    if (most <= 0) {
        offset = speed = 0;
        return false;
    }
    double x = offset, v = speed;
    for (double left = dt; left > 0;) {
        const double h = std::min(left, kMotionStep);
        left -= h;
        const double end = std::clamp(x, 0.0, double(most));
        if (x != end) {
            // x(t) = (d + (v + k d) t) e^-kt for the stretch d past the end.
            const double d = x - end, e = std::exp(-kSpring * h);
            const double nd = (d + (v + kSpring * d) * h) * e;
            v = (v - kSpring * (v + kSpring * d) * h) * e;
            x = end + nd;
            if (std::abs(nd) < kRestDistance && std::abs(v) < kRestSpeed) {
                x = end;
                v = 0;
            }
        } else {
            const double e = std::exp(-kCoastDecay * h);
            x += v * (1 - e) / kCoastDecay;
            v *= e;
            if (std::abs(v) < kStopSpeed && x >= 0 && x <= most)
                v = 0;
        }
        if (v == 0 && x >= 0 && x <= most)
            break;
    }
    offset = float(x);
    speed = float(v);
    return speed != 0 || offset < 0 || offset > most;
}
constexpr float kIndicatorThickness = 3;
constexpr float kIndicatorInset = 2;
constexpr float kIndicatorMinLength = 20;
// Dark with a light rim, so it shows over light and dark pages alike.
const platform::Color4B kIndicatorColour{0, 0, 0, 130};
const platform::Color4B kIndicatorRim{255, 255, 255, 90};

void drawBar(platform::Renderer& renderer, platform::Rect bar) {
    const float r = std::min(bar.size.width, bar.size.height) / 2;
    renderer.fillRoundedRect(
        {{bar.minX() - 1, bar.minY() - 1}, {bar.size.width + 2, bar.size.height + 2}}, r + 1,
        kIndicatorRim);
    renderer.fillRoundedRect(bar, r, kIndicatorColour);
}

double now() {
    return UIApplication::exists() ? UIApplication::sharedApplication().time() : 0;
}

}  // namespace

UIScrollView::UIScrollView(platform::Rect frame) : UIView(frame) {
    setClipsToBounds(true);
}

UIScrollView::~UIScrollView() {
    watchFrames(false);
}

void UIScrollView::watchFrames(bool on) {
    if (on == watching_ || !UIApplication::exists())
        return;
    watching_ = on;
    if (on)
        UIApplication::sharedApplication().addFrameObserver(this);
    else
        UIApplication::sharedApplication().removeFrameObserver(this);
}

void UIScrollView::stopMoving() {
    moving_ = false;
    velocity_ = {};
}

bool UIScrollView::isAnimating() const {
    return moving_ || now() < indicatorUntil_;
}

double UIScrollView::secondsUntilNextFrame() const {
    if (moving_)
        return 0;
    const double fade = indicatorUntil_ - now();
    return fade > 0 ? fade : std::numeric_limits<double>::infinity();
}

void UIScrollView::frameUpdate(double dt) {
    if (moving_ && !dragging_) {
        const platform::Point most = maximumContentOffset();
        const bool x = advanceAxis(offset_.x, velocity_.x, most.x, dt);
        const bool y = advanceAxis(offset_.y, velocity_.y, most.y, dt);
        moving_ = x || y;
        indicatorUntil_ = std::max(indicatorUntil_, now() + kIndicatorLinger);
    }
    if (!moving_ && !dragging_ && now() >= indicatorUntil_)
        watchFrames(false);
}

void UIScrollView::setContentSize(platform::Size s) {
    explicitContentSize_ = true;
    setComputedContentSize(s);
}

void UIScrollView::setComputedContentSize(platform::Size s) {
    contentSize_ = s;
    setContentOffset(offset_);  // a smaller content may leave the offset beyond its end
}

platform::Point UIScrollView::maximumContentOffset() const {
    const platform::Size f = frame().size;
    return {std::max(0.0f, contentSize_.width - f.width),
            std::max(0.0f, contentSize_.height - f.height)};
}

void UIScrollView::setContentOffset(platform::Point offset) {
    stopMoving();
    const platform::Point most = maximumContentOffset();
    if (std::isnan(offset.x))
        offset.x = 0;
    if (std::isnan(offset.y))
        offset.y = 0;
    offset_ = {std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
}

bool UIScrollView::scrollTo(platform::Point offset) {
    const platform::Point before = offset_;
    setContentOffset(offset);
    if (offset_ == before)
        return false;
    indicatorUntil_ = now() + kIndicatorLinger;
    watchFrames(true);
    return true;
}

void UIScrollView::moveTo(platform::Point offset) {
    const platform::Point most = maximumContentOffset();
    // An axis with nothing to scroll stays put, stretch or not.
    offset_ = {most.x > 0 ? offset.x : 0, most.y > 0 ? offset.y : 0};
    indicatorUntil_ = now() + kIndicatorLinger;
    watchFrames(true);
}

platform::Point UIScrollView::releaseVelocity() const {
    if (dragSamples_.empty())
        return {};
    const Sample& last = dragSamples_.back();
    auto first = std::find_if(dragSamples_.begin(), dragSamples_.end(), [&](const Sample& s) {
        return s.time >= last.time - kVelocityWindow - 1e-9;
    });
    const double span = last.time - first->time;
    if (span < 1e-3)
        return {};  // the finger rested before it lifted: no flick
    return {float((last.location.x - first->location.x) / span),
            float((last.location.y - first->location.y) / span)};
}

platform::Point UIScrollView::contentShift() const {
    return {-offset_.x, -offset_.y};
}

platform::Point UIScrollView::contentOrigin(platform::Point myOrigin) const {
    return {myOrigin.x - offset_.x, myOrigin.y - offset_.y};
}

bool UIScrollView::isShowingVerticalIndicator() const {
    if (!showsV_ || maximumContentOffset().y <= 0)
        return false;
    return dragging_ || now() < indicatorUntil_;
}

bool UIScrollView::touchesBegan(const std::vector<UITouch>& touches) {
    if (touches.empty() || !takesTouches())
        return false;
    // A finger catches moving content where it is, stretched past an end or not.
    stopMoving();
    dragging_ = true;
    dragTouch_ = touches.front().id;
    dragStart_ = touches.front().locationInWindow;
    const platform::Point most = maximumContentOffset();
    const platform::Size f = frame().size;
    offsetAtDragStart_ = {undragged(offset_.x, most.x, f.width),
                          undragged(offset_.y, most.y, f.height)};
    dragSamples_.clear();
    dragSamples_.push_back({now(), dragStart_});
    watchFrames(true);
    return true;
}

bool UIScrollView::touchesMoved(const std::vector<UITouch>& touches) {
    for (const UITouch& t : touches) {
        if (!dragging_ || t.id != dragTouch_)
            continue;
        // The content follows the finger, like a phone: drag up to see further down; past an
        // end it follows ever more reluctantly.
        const platform::Point most = maximumContentOffset();
        const platform::Size f = frame().size;
        const platform::Point p = t.locationInWindow;
        moveTo({dragged(offsetAtDragStart_.x - (p.x - dragStart_.x), most.x, f.width),
                dragged(offsetAtDragStart_.y - (p.y - dragStart_.y), most.y, f.height)});
        const double time = now();
        dragSamples_.push_back({time, p});
        while (dragSamples_.size() > 2 && dragSamples_[1].time < time - kVelocityWindow)
            dragSamples_.pop_front();
        return true;
    }
    return false;
}

bool UIScrollView::touchesEnded(const std::vector<UITouch>& touches) {
    if (!dragging_)
        return false;
    touchesMoved(touches);
    dragging_ = false;
    dragTouch_ = -1;
    // The content moves on as fast as the finger went: opposite to it.
    const platform::Point finger = releaseVelocity();
    const platform::Point most = maximumContentOffset();
    auto flick = [](float fingerSpeed, float room) {
        return room > 0 ? float(std::clamp(-double(fingerSpeed), -kMaxFlickSpeed, kMaxFlickSpeed))
                        : 0.0f;
    };
    velocity_ = {flick(finger.x, most.x), flick(finger.y, most.y)};
    const bool stretchedPast =
        offset_.x < 0 || offset_.x > most.x || offset_.y < 0 || offset_.y > most.y;
    moving_ = stretchedPast || std::hypot(velocity_.x, velocity_.y) >= kStopSpeed;
    if (!moving_)
        velocity_ = {};
    dragSamples_.clear();
    indicatorUntil_ = std::max(indicatorUntil_, now() + kIndicatorLinger);
    watchFrames(true);
    return true;
}

bool UIScrollView::touchesCancelled(const std::vector<UITouch>&) {
    if (!dragging_)
        return false;
    dragging_ = false;
    dragTouch_ = -1;
    dragSamples_.clear();
    // Nothing coasts, but a stretch still springs back.
    const platform::Point most = maximumContentOffset();
    velocity_ = {};
    moving_ = offset_.x < 0 || offset_.x > most.x || offset_.y < 0 || offset_.y > most.y;
    watchFrames(true);
    return true;
}

bool UIScrollView::scrollWheel(float lines) {
    if (!scrollEnabled_ || !isUserInteractionEnabled())
        return false;
    // Positive lines turn the wheel away from the user: back towards the top.
    return scrollTo({offset_.x, offset_.y - lines * kLine});
}

bool UIScrollView::canBecomeFocused() const {
    if (!scrollEnabled_ || !window() || maximumContentOffset().y <= 0)
        return false;
    for (const UIView* v = this; v; v = v->superview())
        if (v->isHidden() || !v->isUserInteractionEnabled())
            return false;
    return true;
}

bool UIScrollView::focusedKey(platform::Key key) {
    if (!scrollEnabled_)
        return false;
    const float page = std::max(kLine, frame().size.height - kLine);
    float y = offset_.y;
    switch (key) {
        case platform::Key::Up:
            y -= kLine;
            break;
        case platform::Key::Down:
            y += kLine;
            break;
        case platform::Key::PageUp:
            y -= page;
            break;
        case platform::Key::PageDown:
            y += page;
            break;
        case platform::Key::Home:
            y = 0;
            break;
        case platform::Key::End:
            y = maximumContentOffset().y;
            break;
        default:
            return UIView::focusedKey(key);
    }
    scrollTo({offset_.x, y});
    return true;
}

void UIScrollView::draw(platform::Renderer& renderer, platform::Point superOrigin) {
    if (isHidden())
        return;
    const platform::Point t = transform();
    const platform::Point myOrigin{superOrigin.x + frame().origin.x + t.x,
                                   superOrigin.y + frame().origin.y + t.y};
    // The content never shows outside the frame, whatever the base class does with
    // clipsToBounds.
    renderer.pushClip({myOrigin, frame().size});
    UIView::draw(renderer, superOrigin);
    renderer.popClip();
    drawIndicators(renderer, myOrigin);
    if (!dragging_ && now() < indicatorUntil_)
        requestFrameAt(indicatorUntil_);  // the indicators go then
}

void UIScrollView::drawIndicators(platform::Renderer& renderer, platform::Point myOrigin) const {
    const platform::Size f = frame().size;
    if (isShowingVerticalIndicator()) {
        const float track = f.height - 2 * kIndicatorInset;
        const float length = std::max(kIndicatorMinLength,
                                      track * f.height / std::max(f.height, contentSize_.height));
        const float most = maximumContentOffset().y;
        const float y = most > 0 ? (track - length) * offset_.y / most : 0;
        drawBar(renderer, {{myOrigin.x + f.width - kIndicatorInset - kIndicatorThickness,
                            myOrigin.y + kIndicatorInset + y},
                           {kIndicatorThickness, length}});
    }
    const bool showH =
        showsH_ && maximumContentOffset().x > 0 && (dragging_ || now() < indicatorUntil_);
    if (showH) {
        const float track = f.width - 2 * kIndicatorInset;
        const float length =
            std::max(kIndicatorMinLength, track * f.width / std::max(f.width, contentSize_.width));
        const float most = maximumContentOffset().x;
        const float x = most > 0 ? (track - length) * offset_.x / most : 0;
        drawBar(renderer, {{myOrigin.x + kIndicatorInset + x,
                            myOrigin.y + f.height - kIndicatorInset - kIndicatorThickness},
                           {length, kIndicatorThickness}});
    }
}

void UIScrollView::describe(FieldVisitor& out) const {
    UIView::describe(out);
    out.field("contentSize", contentSize_);
    out.field("contentOffset", offset_);
}

}  // namespace views
