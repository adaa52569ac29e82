/*
 * Edits, focuses and draws one line of UTF-8 text. Focus is not stored here: the hosting window
 * holds the first responder, and hostWindow() looks that window up afresh each time, so keys,
 * caret and clear button follow the window's state. A focus request that finds no window is
 * remembered and tried again on drawing. Edits here just change text_ and never mark anything
 * dirty; drawSelf compares the current values with those its cached string and texture were made
 * from. Taking focus and editing also restart the caret's blink.
 */
#include "views/ui_text_field.h"

#include <algorithm>
#include <cmath>

#include "views/ui_alert_view.h"
#include "views/ui_application.h"
#include "views/ui_label.h"
#include "views/ui_window.h"

namespace views {

namespace {

constexpr float kPadding = 7;
constexpr float kClearButton = 18;
constexpr float kClearMargin = 5;
constexpr float kCaretWidth = 2;
// Seconds: in each period the caret is lit for the first 0.6 and dark for the remaining 0.4.
constexpr double kBlinkPeriod = 1.0;
constexpr double kBlinkOn = 0.6;
// Ends the doubling in visibleText(), which would otherwise go on through a long text whose tail
// never measures as wide as the field.
constexpr std::size_t kMaxTailCodePoints = 2048;
const platform::Color4B kPlaceholder{178, 178, 184, 255};
const platform::Color4B kClearCircle{178, 178, 184, 255};
const platform::Color4B kCaret{0, 122, 255, 255};
const platform::Color4B kBorder{160, 160, 166, 255};

double now() {
    return UIApplication::exists() ? UIApplication::sharedApplication().time() : 0;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx. Stepping back over them finds
// where the character starts.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The last n code points of a UTF-8 text.
std::string lastCodePoints(const std::string& s, std::size_t n) {
    // Walks back one character per round, so the cut never falls inside one. With one-byte a, a
    // two-byte character and one-byte b (4 bytes) and n = 2, i goes 4, 3, 2, 1 and the last 3
    // bytes are returned. A shorter text comes back whole.
    std::size_t i = s.size();
    while (i > 0 && n > 0) {
        --i;
        while (i > 0 && isContinuation(s[i])) --i;
        --n;
    }
    return s.substr(i);
}

std::shared_ptr<platform::Texture> render(platform::Renderer& renderer, const std::string& text,
                                          const UIFont& font, platform::Color4B colour) {
    // Null means there is nothing to draw, so callers must test the result before using it.
    if (text.empty() || !UIApplication::exists())
        return nullptr;
    return UIApplication::sharedApplication().fonts().renderText(renderer, text, font.name,
                                                                 font.size, colour);
}

}  // namespace

UITextField::~UITextField() = default;  // the window holds its first responder weakly

UIWindow* UITextField::hostWindow() const {
    // A dialog's field is on screen exactly while the dialog shows, wherever the dialog sits
    // in the view tree (a shown alert may have left its superview).
    for (const UIView* v = superview(); v; v = v->superview()) {
        if (const auto* alert = dynamic_cast<const UIAlertView*>(v)) {
            if (!alert->isVisible())
                return nullptr;
            return UIApplication::exists() ? UIApplication::sharedApplication().keyWindow()
                                           : nullptr;
        }
    }
    return window();
}

bool UITextField::isFirstResponder() const {
    const UIWindow* w = hostWindow();
    return w && w->firstResponder() == this;
}

// False does not always mean refusal: with no window yet the wish is only deferred, and
// wantsFirstResponder() tells the two apart. A field already focused returns true without asking
// the delegate again.
bool UITextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (const auto delegate = delegate_.lock();
        delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    UIWindow* w = hostWindow();
    if (!w) {
        // Not on screen yet (its dialog shows next): take the keyboard once it is.
        pendingFirstResponder_ = true;
        return false;
    }
    pendingFirstResponder_ = false;
    w->setFirstResponder(this);
    blinkStart_ = now();
    return true;
}

// The delegate is not asked here, because the flag is set only after it has agreed in
// becomeFirstResponder(). While there is still no window the flag stays set for the next attempt.
void UITextField::takePendingFirstResponder() {
    if (!pendingFirstResponder_)
        return;
    if (UIWindow* w = hostWindow()) {
        pendingFirstResponder_ = false;
        w->setFirstResponder(this);
        blinkStart_ = now();
    }
}

bool UITextField::resignFirstResponder() {
    // Cleared before anything can return, so a deferred request is dropped even when the field
    // never got the focus.
    pendingFirstResponder_ = false;
    if (!isFirstResponder())
        return true;
    if (const auto delegate = delegate_.lock();
        delegate && !delegate->textFieldShouldEndEditing(*this))
        return false;
    hostWindow()->setFirstResponder(nullptr);
    return true;
}

void UITextField::insertText(const std::string& utf8) {
    // Exactly what was typed: no filter, no limit, and no capitalisation of our own (the
    // capitalisation type is a hint for an on-screen keyboard, which a desktop has not).
    text_ += utf8;
    // Restarting the blink keeps the caret lit while typing goes on.
    blinkStart_ = now();
}

void UITextField::deleteBackward() {
    if (text_.empty())
        return;
    // Removes one code point, not one byte: if the last character takes two bytes, both go. A
    // letter followed by a separate combining mark therefore needs two calls.
    std::size_t i = text_.size() - 1;
    while (i > 0 && isContinuation(text_[i])) --i;
    text_.erase(i);
    blinkStart_ = now();
}

void UITextField::returnPressed() {
    // Done only asks the delegate; it neither ends editing nor confirms a dialog by itself.
    if (const auto delegate = delegate_.lock())
        delegate->textFieldShouldReturn(*this);
}

// The focus ring can rest on the field while it is not first responder. Backspace and Return must
// not touch the text then, so the base control gets the key.
bool UITextField::focusedKey(platform::Key key) {
    if (!isFirstResponder())
        return UIControl::focusedKey(key);
    return responderKey(key);
}

bool UITextField::responderKey(platform::Key key) {
    switch (key) {
        case platform::Key::Backspace:
            // The key counts as used even when the text is empty, so Backspace is not passed on.
            deleteBackward();
            return true;
        case platform::Key::Return:
            returnPressed();
            return true;
        default:
            return false;
    }
}

bool UITextField::isShowingClearButton() const {
    // Comes before the mode, so even Always shows no button on an empty field.
    if (text_.empty())
        return false;
    switch (clearMode_) {
        case UITextFieldViewMode::Never:
            return false;
        case UITextFieldViewMode::WhileEditing:
            return isFirstResponder();
        case UITextFieldViewMode::UnlessEditing:
            return !isFirstResponder();
        case UITextFieldViewMode::Always:
            return true;
    }
    return false;
}

platform::Rect UITextField::clearButtonFrame() const {
    const platform::Size s = frame().size;
    // Right-aligned and centred vertically: in a 200 by 30 field the button's corner is at x = 200
    // - 5 - 18 = 177, y = (30 - 18) / 2 = 6.
    return platform::makeRect(s.width - kClearMargin - kClearButton, (s.height - kClearButton) / 2,
                              kClearButton, kClearButton);
}

bool UITextField::touchesBegan(const std::vector<UITouch>& touches) {
    if (touches.empty() || !takesTouches())
        return false;
    // The press only highlights; clearing or focusing waits for the release, so sliding off the
    // field abandons it.
    setHighlighted(true);
    return true;
}

bool UITextField::touchesEnded(const std::vector<UITouch>& touches) {
    if (!isHighlighted())
        return false;
    setHighlighted(false);
    if (touches.empty())
        return true;
    const platform::Point p = touches.front().locationInView(this);
    if (!platform::rectContainsPoint(bounds(), p))
        return true;
    // Tested before focusing, so a tap on the button empties the text and leaves the focus as it
    // was.
    if (isShowingClearButton() && platform::rectContainsPoint(clearButtonFrame(), p)) {
        text_.clear();
        blinkStart_ = now();
        return true;
    }
    becomeFirstResponder();
    return true;
}

std::string UITextField::visibleText(float width, float pixelScale, bool editing) const {
    if (!UIApplication::exists())
        return editing ? lastCodePoints(text_, 64) : text_;
    platform::FontLibrary& fonts = UIApplication::sharedApplication().fonts();
    if (!editing)  // at rest a field reads from the start, as a label does
        return UILabel::fittedText(text_, width, [&](const std::string& t) {
            return fonts.measureText(t, font_.name, font_.size, pixelScale).width;
        });
    // Only the end of a long text can show; measuring a few dozen code points instead of
    // all of them keeps a very long name as cheap as a short one.
    for (std::size_t n = 32;; n *= 2) {
        // Tries 32, 64, 128 and so on, until the tail is the whole text, fills the width or
        // reaches the limit. With 100 characters of 10 points each and a width of 300, the first
        // try measures 320 and is returned. The result may be wider than asked; drawSelf crops its
        // left side.
        std::string tail = lastCodePoints(text_, n);
        if (tail.size() == text_.size() || n >= kMaxTailCodePoints)
            return tail;
        if (fonts.measureText(tail, font_.name, font_.size, pixelScale).width >= width)
            return tail;
    }
}

void UITextField::drawSelf(platform::Renderer& renderer, platform::Point origin) {
    // Must precede the isFirstResponder() call below, so that a field which gets its window now
    // draws as editing in this same frame.
    takePendingFirstResponder();
    const platform::Rect box{origin, frame().size};
    switch (border_) {
        case UITextBorderStyle::None:
            break;
        case UITextBorderStyle::Line:
        case UITextBorderStyle::Bezel:
            renderer.strokeRect(box, 1, kBorder);
            break;
        case UITextBorderStyle::RoundedRect:
            renderer.strokeRect(box, 1, kBorder);
            break;
    }
    const bool editing = isFirstResponder();
    const bool clear = isShowingClearButton();
    const float left = box.minX() + kPadding;
    // In a field 200 wide the text runs from 7 to 193, or to 200 - 27 = 173 beside the clear
    // button. The width is held at zero for a field narrower than its margins.
    const float right = box.maxX() - (clear ? kClearMargin + kClearButton + 4 : kPadding);
    const float width = std::max(0.0f, right - left);

    // What to show: the text (its tail while typing), or the placeholder in grey.
    std::string shown;
    platform::Color4B colour = textColor_.toColor4B();
    if (!text_.empty()) {
        if (visibleFor_ != text_ || visibleWidth_ != width || visibleEditing_ != editing) {
            visible_ = visibleText(width, renderer.pixelScale(), editing);
            visibleFor_ = text_;
            visibleWidth_ = width;
            visibleEditing_ = editing;
        }
        shown = visible_;
    } else {
        shown = placeholder_;
        colour = kPlaceholder;
    }
    const UIColor shownColour = UIColor::colorWithRGBA(colour.r / 255.f, colour.g / 255.f,
                                                       colour.b / 255.f, colour.a / 255.f);
    if (shown != textureText_ || !(font_ == textureFont_) || !(shownColour == textureColor_) ||
        textureScale_ != renderer.pixelScale()) {
        // An empty string gives null, which also drops the previous texture.
        texture_ = render(renderer, shown, font_, colour);
        textureText_ = shown;
        textureFont_ = font_;
        textureColor_ = shownColour;
        textureScale_ = renderer.pixelScale();
    }

    renderer.pushClip({{left, box.minY()}, {width, box.size.height}});
    float textEnd = left;
    if (texture_) {
        const platform::Size size = texture_->pointSize();
        const float y = box.minY() + (box.size.height - size.height) / 2;
        // A placeholder takes this branch even when too wide: it is drawn from its start and the
        // clip cuts off the rest.
        if (size.width <= width || text_.empty()) {
            renderer.drawTexture(
                *texture_,
                {{0, 0}, {float(texture_->pixelWidth()), float(texture_->pixelHeight())}},
                {{left, y}, size});
            textEnd = left + std::min(size.width, width);
        } else {
            // Too long: show its end, the part being typed.
            const float pxPerPt = float(texture_->pixelWidth()) / size.width;
            // The source rectangle is in pixels, the target in points. A 300 point text with a 600
            // pixel texture in a width of 166 gives cut = 134 * 2 = 268, leaving 332 pixels for
            // 166 points, so the scale is unchanged.
            const float cut = (size.width - width) * pxPerPt;
            renderer.drawTexture(
                *texture_,
                {{cut, 0}, {float(texture_->pixelWidth()) - cut, float(texture_->pixelHeight())}},
                {{left, y}, {width, size.height}});
            textEnd = left + width;
        }
    }
    // The placeholder's width must not push the caret along; typing starts at the left edge.
    if (text_.empty())
        textEnd = left;
    renderer.popClip();

    const double phase = std::fmod(std::max(0.0, now() - blinkStart_), kBlinkPeriod);
    // Asks for a frame at the next change only: at phase 0.25 that is 0.35 s ahead, when the caret
    // goes dark, and at phase 0.7 it is 0.3 s ahead, when it lights again.
    if (editing)  // the caret shows or goes next then
        requestFrameAt(now() + (phase < kBlinkOn ? kBlinkOn : kBlinkPeriod) - phase);
    if (editing && phase < kBlinkOn) {
        const float h = std::min(box.size.height - 4, font_.size * 1.15f);
        // One point after the text, but held inside the right limit when the text fills the field.
        const float x = std::min(textEnd + 1, right - kCaretWidth);
        renderer.fillRect({{x, box.minY() + (box.size.height - h) / 2}, {kCaretWidth, h}}, kCaret);
    }
    if (clear) {
        const platform::Rect c = clearButtonFrame();
        // Shifts the field-relative frame to where the field is drawn. touchesEnded tests the same
        // clearButtonFrame(), so the drawn button and its touch area stay together.
        const platform::Rect r{{origin.x + c.minX(), origin.y + c.minY()}, c.size};
        renderer.fillRoundedRect(r, kClearButton / 2, kClearCircle);
        if (!clearGlyph_)
            clearGlyph_ = render(renderer, "\xC3\x97", UIFont::boldSystemFontOfSize(14),
                                 {255, 255, 255, 255});
        if (clearGlyph_) {
            const platform::Size g = clearGlyph_->pointSize();
            renderer.drawTexture(
                *clearGlyph_,
                {{0, 0}, {float(clearGlyph_->pixelWidth()), float(clearGlyph_->pixelHeight())}},
                {{r.minX() + (r.size.width - g.width) / 2,
                  r.minY() + (r.size.height - g.height) / 2},
                 g});
        }
    }
}

void UITextField::describe(FieldVisitor& out) const {
    UIControl::describe(out);
    out.field("text", text_);
    out.field("placeholder", placeholder_);
    out.field("firstResponder", isFirstResponder());
    out.field("font", font_.name);
    out.field("fontSize", static_cast<double>(font_.size));
}

}  // namespace views
