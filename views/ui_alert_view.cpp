#include "views/ui_alert_view.h"

#include <algorithm>
#include <functional>

#include "views/ui_application.h"
#include "views/ui_label.h"
#include "views/ui_text_field.h"
#include "views/ui_window.h"

namespace views {

namespace {

constexpr float kPanelWidth = 270;
constexpr float kSidePadding = 16;
constexpr float kTopPadding = 20;
constexpr float kTitleSize = 17;
constexpr float kTitleLine = 22;
constexpr float kTitleGap = 4;
constexpr float kMessageSize = 15;
constexpr float kMessageLine = 19;
constexpr float kButtonsGap = 18;
constexpr float kButtonHeight = 44;
constexpr float kCornerRadius = 12;
// Opaque: the race's notices ("Sorry You Lose") must not show through the dialogue.
const platform::Color4B kPanel{246, 246, 248, 255};
// Black with a low alpha, so lines and the pressed tint darken the panel instead of replacing its
// colour.
const platform::Color4B kSeparator{0, 0, 0, 45};
const platform::Color4B kPressed{0, 0, 0, 28};
const UIColor kButtonText = UIColor::colorWithRGBA(0, 122 / 255.f, 1, 1);

// Measures at the renderer's pixel scale, so that wrapping agrees with the size at which the text
// is drawn.
float textWidth(const std::string& text, const UIFont& font) {
    if (UIApplication::exists()) {
        UIApplication& app = UIApplication::sharedApplication();
        return app.fonts()
            .measureText(text, font.name, font.size, app.renderer().pixelScale())
            .width;
    }
    // Counts bytes, not characters: ten bytes at size 17 come to 85 points.
    return static_cast<float>(text.size()) * font.size * 0.5f;  // no fonts: a fair guess
}

/// Breaks a word too wide for a line (a file's path, a link) into lines that fit, each cut
/// after its last '/' where it has one, else at the last character that fits, so none of it
/// is cut off. Returns the last piece, which the next words may join.
std::string breakWord(std::string word, const UIFont& font, float width,
                      std::vector<std::string>& lines) {
    while (textWidth(word, font) > width) {
        // The longest run of whole UTF-8 characters that fits; at least one character.
        std::size_t fits = 0;
        for (std::size_t end = 1; end <= word.size(); ++end) {
            if (end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80)
                continue;
            if (fits > 0 && textWidth(word.substr(0, end), font) > width)
                break;
            fits = end;
        }
        if (fits >= word.size())
            break;
        const std::size_t slash = word.rfind('/', fits - 1);
        const std::size_t cut = slash != std::string::npos && slash > 0 ? slash + 1 : fits;
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
    }
    return word;
}

/// Splits at "\n" (a trailing break adds no empty line, as a phone's label shows it) and
/// wraps each piece at word boundaries to the width.
std::vector<std::string> wrapLines(const std::string& text, const UIFont& font, float width) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            if (start < text.size() || pieces.empty())
                pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    if (text.empty())
        return {};
    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        std::string line;
        std::size_t i = 0;
        while (i <= piece.size()) {
            std::size_t sp = piece.find(' ', i);
            if (sp == std::string::npos)
                sp = piece.size();
            const std::string word = piece.substr(i, sp - i);
            std::string candidate = line;
            if (!candidate.empty())
                candidate += ' ';
            candidate += word;
            if (!line.empty() && textWidth(candidate, font) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (line == word)
                line = breakWord(line, font, width, lines);
            i = sp + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

std::shared_ptr<UILabel> makeLabel(const std::string& text, UIFont font, UIColor colour,
                                   platform::Rect frame) {
    auto label = UILabel::create(frame);
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(colour);
    label->setTextAlignment(UITextAlignment::Center);
    return label;
}

// Walks the tree depth first, so fields nested inside other subviews are found too.
void forEachTextField(UIView& view, const std::function<void(UITextField&)>& f) {
    for (const auto& sub : view.subviews()) {
        if (auto* field = dynamic_cast<UITextField*>(sub.get()))
            f(*field);
        forEachTextField(*sub, f);
    }
}

}  // namespace

UIAlertView::UIAlertView(std::string title, std::string message,
                         std::weak_ptr<UIAlertViewDelegate> delegate,
                         std::vector<std::string> buttonTitles)
    : title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)),
      buttons_(std::move(buttonTitles)) {
    // Laying out already here gives the panel and its buttons their frames before show() is
    // called.
    layout();
}

void UIAlertView::layout() {
    const float textW = kPanelWidth - 2 * kSidePadding;
    const UIFont titleFont = UIFont::boldSystemFontOfSize(kTitleSize);
    const UIFont messageFont = UIFont::systemFontOfSize(kMessageSize);
    labels_.clear();
    float y = kTopPadding;
    for (const std::string& line : wrapLines(title_, titleFont, textW)) {
        labels_.push_back(makeLabel(line, titleFont, UIColor::blackColor(),
                                    platform::makeRect(kSidePadding, y, textW, kTitleLine)));
        y += kTitleLine;
    }
    if (!title_.empty() && !message_.empty())
        y += kTitleGap;
    messageLines_ = wrapLines(message_, messageFont, textW);
    for (const std::string& line : messageLines_) {
        labels_.push_back(makeLabel(line, messageFont, UIColor::blackColor(),
                                    platform::makeRect(kSidePadding, y, textW, kMessageLine)));
        y += kMessageLine;
    }
    buttonsTop_ = y + kButtonsGap;
    const std::size_t rows = buttons_.size() == 2 ? 1 : buttons_.size();
    const float height = buttonsTop_ + kButtonHeight * static_cast<float>(rows);
    const platform::Size screen = UIApplication::mainScreenBounds().size;
    setFrame(platform::makeRect((screen.width - kPanelWidth) / 2, (screen.height - height) / 2,
                                kPanelWidth, height));
    const UIFont buttonFont = UIFont::systemFontOfSize(17);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        platform::Rect r = buttonFrame(static_cast<int>(i));
        const platform::Point o = panelFrame().origin;
        r.origin = {r.origin.x - o.x, r.origin.y - o.y};
        labels_.push_back(makeLabel(buttons_[i], buttonFont, kButtonText, r));
    }
}

// Worked out anew on each call, so buttons and hit tests follow the panel if its frame changes.
platform::Rect UIAlertView::panelFrame() const {
    return {originInWindow(), frame().size};
}

// In window coordinates, like the touches compared with it. An index out of range gives an empty
// rectangle. Two buttons get half the panel each, 135 points; otherwise the index counts rows
// downwards.
platform::Rect UIAlertView::buttonFrame(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size()))
        return {};
    const platform::Rect panel = panelFrame();
    const float top = panel.minY() + buttonsTop_;
    if (buttons_.size() == 2) {
        const float w = panel.size.width / 2;
        return platform::makeRect(panel.minX() + w * static_cast<float>(index), top, w,
                                  kButtonHeight);
    }
    return platform::makeRect(panel.minX(), top + kButtonHeight * static_cast<float>(index),
                              panel.size.width, kButtonHeight);
}

// Returns -1 when the point is on no button, the same value that pressed_ and trackedButton_ use
// for none.
int UIAlertView::buttonAtPoint(platform::Point windowPoint) const {
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
        if (platform::rectContainsPoint(buttonFrame(i), windowPoint))
            return i;
    return -1;
}

void UIAlertView::show() {
    if (visible_)
        return;
    layout();
    visible_ = true;
    keyRingShown_ = false;
    if (UIApplication::exists()) {
        shownAt_ = UIApplication::sharedApplication().time();
        UIWindow* window = UIApplication::sharedApplication().keyWindow();
        auto self = std::static_pointer_cast<UIAlertView>(weak_from_this().lock());
        if (window && self)
            window->presentAlert(std::move(self));
        visible_ = true;  // whatever the window did with the flag, the alert shows now
    }
    // A field that was asked to take the keyboard before the alert showed takes it now.
    forEachTextField(*this, [](UITextField& field) { field.takePendingFirstResponder(); });
}

// Holds keys back until kKeyDelay has passed since show(), so a key meant for the screen beneath
// does not answer the dialog at once. Without an application there is no clock, and keys are taken
// immediately.
bool UIAlertView::takesKeys() const {
    if (!UIApplication::exists())
        return true;
    // A hair of slack, so a key exactly kKeyDelay later on the virtual clock counts.
    return UIApplication::sharedApplication().time() - shownAt_ >= kKeyDelay - 1e-9;
}

bool UIAlertView::takesTaps() const {
    if (!UIApplication::exists())
        return true;
    return UIApplication::sharedApplication().time() - shownAt_ >= kTapDelay - 1e-9;
}

void UIAlertView::keyPressed(platform::Key key) {
    using platform::Key;
    if (!takesKeys())
        return;  // still new: a key held or pressed for what came before is not an answer
    if (key == Key::Escape || key == Key::GamepadB) {
        pressButton(static_cast<int>(buttons_.size()) - 1);
        return;
    }
    UITextField* editing = nullptr;
    forEachTextField(*this, [&editing](UITextField& field) {
        if (!editing && field.isFirstResponder())
            editing = &field;
    });
    if (editing) {
        auto keep = editing->weak_from_this().lock();
        editing->responderKey(key);
        // Typing done with the keyboard: the ring shows the button the next Return takes.
        if (!editing->isFirstResponder())
            keyRingShown_ = true;
        return;
    }
    switch (key) {
        case Key::Return:
        case Key::Space:
        case Key::GamepadA:
            // As on the screens, a press with no ring shown only shows which button it would
            // take: a Space still meant for firing never answers a question unseen.
            if (keyRingShown_)
                pressButton(keyButton());
            else
                keyRingShown_ = true;
            break;
        case Key::Left:
        case Key::Up:
        case Key::ShiftTab:
            setKeyButton(keyButton() - 1);
            keyRingShown_ = true;
            break;
        case Key::Right:
        case Key::Down:
        case Key::Tab:
            setKeyButton(keyButton() + 1);
            keyRingShown_ = true;
            break;
        default:
            break;
    }
}

void UIAlertView::dismiss() {
    // The keyboard goes with the dialog that held its field.
    forEachTextField(*this, [](UITextField& field) {
        if (!field.isFirstResponder())
            return;
        // The polite way first: the field's delegate is asked, and it may refuse.
        field.resignFirstResponder();
        // A refusal must not leave the keyboard with a field whose dialog is gone, so the focus is
        // taken away by force.
        if (field.isFirstResponder() && field.window())
            field.window()->setFirstResponder(nullptr);
        // Covers a field that reports no window of its own, by going through the key window.
        if (field.isFirstResponder() && UIApplication::exists())
            if (UIWindow* w = UIApplication::sharedApplication().keyWindow())
                w->setFirstResponder(nullptr);
    });
    // Forgets the touch in progress, so its later release cannot press a button of a closed alert.
    pressed_ = trackedButton_ = -1;
    pressedTouch_ = -1;
    if (UIApplication::exists())
        if (UIWindow* window = UIApplication::sharedApplication().keyWindow())
            window->dismissAlert(this);
    visible_ = false;
    removeFromSuperview();
}

void UIAlertView::pressButton(int index) {
    if (index < 0 || index >= static_cast<int>(buttons_.size()))
        return;
    // The delegate may release its last reference, or show this same alert again: close
    // first, then tell it, with the alert kept alive meanwhile.
    const auto keepAlive = weak_from_this().lock();
    // This also resets the touch and the visible flag, so the delegate can call show() from its
    // callback without being turned away as already visible.
    dismiss();
    // The delegate is held weakly: if its owner is gone, the alert just closes. The lock keeps it
    // alive during the call.
    if (const auto delegate = delegate_.lock())
        delegate->alertViewClickedButtonAtIndex(*this, index);
}

// Gives the subview that owns this touch, or null when another finger is meant, when the touch
// began on a button, or when the subview has been destroyed since.
std::shared_ptr<UIView> UIAlertView::subviewTarget(const UITouch& touch) const {
    if (touch.id != pressedTouch_)
        return nullptr;
    return subviewTouch_.lock();
}

bool UIAlertView::touchesBegan(const std::vector<UITouch>& touches) {
    if (touches.empty())
        return true;
    UITouch touch = touches.front();
    subviewTouch_.reset();
    if (!takesTaps()) {
        // Too soon: the touch is used up, and its end presses nothing.
        pressedTouch_ = -1;
        trackedButton_ = pressed_ = -1;
        return true;
    }
    pressedTouch_ = touch.id;
    // The window hands the whole panel's touches here; a subview under the touch (the name
    // field) gets them as if the window had found it.
    UIView* hit = hitTest(touch.locationInWindow);
    if (hit && hit != this) {
        auto target = hit->weak_from_this().lock();
        subviewTouch_ = target;
        trackedButton_ = pressed_ = -1;
        touch.view = hit;
        if (target)
            target->touchesBegan({touch});
        return true;
    }
    trackedButton_ = pressed_ = buttonAtPoint(touch.locationInWindow);
    return true;  // modal: the touch is used up whatever it hit
}

bool UIAlertView::touchesMoved(const std::vector<UITouch>& touches) {
    for (UITouch t : touches) {
        if (auto target = subviewTarget(t)) {
            t.view = target.get();
            target->touchesMoved({t});
        } else if (t.id == pressedTouch_ && trackedButton_ >= 0) {
            // Sliding off lifts the button and sliding back presses it again. Another button under
            // the finger does not light up.
            pressed_ = buttonAtPoint(t.locationInWindow) == trackedButton_ ? trackedButton_ : -1;
        }
    }
    return true;
}

bool UIAlertView::touchesEnded(const std::vector<UITouch>& touches) {
    // The press is noted here and carried out after the loop, once the touch state is cleared,
    // because pressButton() may run delegate code that shows the alert again.
    int press = -1;
    for (UITouch t : touches) {
        if (auto target = subviewTarget(t)) {
            t.view = target.get();
            // Forgotten before the subview is told, so its handler runs with the touch already
            // over; target keeps it alive for the call.
            subviewTouch_.reset();
            target->touchesEnded({t});
        } else if (t.id == pressedTouch_ && trackedButton_ >= 0 &&
                   buttonAtPoint(t.locationInWindow) == trackedButton_) {
            press = trackedButton_;
        }
    }
    pressed_ = trackedButton_ = -1;
    pressedTouch_ = -1;
    if (press >= 0)
        pressButton(press);
    return true;
}

// Passes the cancellation to the subview and clears the state without pressing anything, even if
// the finger was on a button.
bool UIAlertView::touchesCancelled(const std::vector<UITouch>& touches) {
    for (UITouch t : touches)
        if (auto target = subviewTarget(t)) {
            t.view = target.get();
            target->touchesCancelled({t});
        }
    subviewTouch_.reset();
    pressed_ = trackedButton_ = -1;
    pressedTouch_ = -1;
    return true;
}

void UIAlertView::draw(platform::Renderer&, platform::Point) {
    // Drawn by the window over everything (drawAlert), never among the screen's views.
}

// Falls back to the last button when none was chosen or the chosen index is too high. Without
// buttons the result is -1, which pressButton() ignores.
int UIAlertView::keyButton() const {
    const int last = static_cast<int>(buttons_.size()) - 1;
    return keyButton_ < 0 || keyButton_ > last ? last : keyButton_;
}

void UIAlertView::setKeyButton(int index) {
    const int last = static_cast<int>(buttons_.size()) - 1;
    // The inner max keeps the upper bound from going below the lower one when there are no
    // buttons, which std::clamp does not allow.
    keyButton_ = std::clamp(index, 0, std::max(last, 0));
}

// Paints from back to front: shadow, panel, pressed tint, separators, labels, subviews. Changing
// the order would hide text or lines.
void UIAlertView::drawAlert(platform::Renderer& renderer) {
    // The window has dimmed everything beneath already.
    if (!visible_ || isHidden())
        return;
    const platform::Rect panel = panelFrame();
    // The same shape one point lower in faint black leaves a thin shadow along the bottom edge.
    renderer.fillRoundedRect({{panel.minX(), panel.minY() + 1}, panel.size}, kCornerRadius,
                             {0, 0, 0, 40});
    renderer.fillRoundedRect(panel, kCornerRadius, kPanel);

    // Buttons: a pressed one darkens, thin lines part them from the text and each other.
    if (pressed_ >= 0) {
        const platform::Rect b = buttonFrame(pressed_);
        // Half a point of tolerance absorbs rounding in the sums. With two buttons both count as
        // bottom ones.
        const bool bottom = b.maxY() >= panel.maxY() - 0.5f;
        if (bottom) {
            // Square top corners, the panel's round ones at the bottom.
            renderer.pushClip(b);
            // The shape starts 12 points above the button, so its upper round corners fall outside
            // the clip. It spans the whole panel, so of two buttons the left one gets just the
            // left round corner.
            renderer.fillRoundedRect({{panel.minX(), b.minY() - kCornerRadius},
                                      {panel.size.width, b.size.height + kCornerRadius}},
                                     kCornerRadius, kPressed);
            renderer.popClip();
        } else {
            renderer.fillRect(b, kPressed);
        }
    }
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        const platform::Rect b = buttonFrame(i);
        renderer.fillRect({{b.minX(), b.minY()}, {b.size.width, 1}}, kSeparator);
        // Side by side, the second button also needs a line down its left edge.
        if (buttons_.size() == 2 && i == 1)
            renderer.fillRect({{b.minX(), b.minY()}, {1, b.size.height}}, kSeparator);
    }
    // The labels are not subviews, so hitTest() does not find them and a touch on a caption still
    // counts for its button.
    for (const auto& label : labels_) label->draw(renderer, panel.origin);
    // Subviews (the name field) sit in the panel's coordinates.
    for (const auto& sub : subviews()) sub->draw(renderer, panel.origin);
}

// The base view's fields come first, then the alert's own; the button titles go out as one list in
// index order.
void UIAlertView::describe(FieldVisitor& out) const {
    UIView::describe(out);
    out.field("title", title_);
    out.field("message", message_);
    out.field("buttons", buttons_);
    out.field("visible", visible_);
}

}  // namespace views
