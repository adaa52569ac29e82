#pragma once
// A one-line text field. As first responder it takes typed text (SDL text input), Backspace,
// and Return (the Done key, which asks the delegate's textFieldShouldReturn). Shows the
// placeholder while empty and a clear button while editing. No length limit, no filter: the
// text is exactly what was typed (UTF-8).

#include <memory>
#include <string>

#include "views/ui_control.h"

namespace views {

class UITextField;

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
    virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

enum class UITextBorderStyle { None, Line, Bezel, RoundedRect };
enum class UIReturnKeyType { Default, Done };
enum class UIKeyboardType { Default, ASCIICapable };
enum class UITextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class UITextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class UITextAutocorrectionType { Default, No, Yes };

class UITextField : public UIControl {
public:
    explicit UITextField(platform::Rect frame) : UIControl(frame) {}
    static std::shared_ptr<UITextField> create(platform::Rect frame) {
        return std::make_shared<UITextField>(frame);
    }
    std::string className() const override { return "UITextField"; }
    ~UITextField() override;

    void setText(std::string text) { text_ = std::move(text); }
    const std::string& text() const { return text_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    const std::string& placeholder() const { return placeholder_; }
    void setFont(UIFont f) { font_ = std::move(f); }
    const UIFont& font() const { return font_; }
    void setTextColor(UIColor c) { textColor_ = c; }
    UIColor textColor() const { return textColor_; }
    void setBorderStyle(UITextBorderStyle s) { border_ = s; }
    UITextBorderStyle borderStyle() const { return border_; }
    /// Not owned: a field whose delegate is gone behaves as if every answer were yes.
    void setDelegate(std::weak_ptr<UITextFieldDelegate> d) { delegate_ = std::move(d); }
    void setReturnKeyType(UIReturnKeyType t) { returnKey_ = t; }
    UIReturnKeyType returnKeyType() const { return returnKey_; }
    void setKeyboardType(UIKeyboardType t) { keyboard_ = t; }
    void setAutocapitalizationType(UITextAutocapitalizationType t) { autocap_ = t; }
    UITextAutocapitalizationType autocapitalizationType() const { return autocap_; }
    void setClearButtonMode(UITextFieldViewMode m) { clearMode_ = m; }
    void setAutocorrectionType(UITextAutocorrectionType t) { autocorrect_ = t; }

    /// Asks the delegate; on yes the field takes the keyboard (text input starts).
    bool becomeFirstResponder();
    /// Asks the delegate; on yes the keyboard goes away.
    bool resignFirstResponder();
    bool isFirstResponder() const override;

    /// Typed text, as the window delivers it while this is first responder.
    void insertText(const std::string& utf8);
    /// Removes the last whole UTF-8 character.
    void deleteBackward();
    /// Return / Done.
    void returnPressed();
    /// A key while the field is first responder: Backspace deletes, Return is Done; false
    /// for every other key, which goes on to the focus ring and the screen.
    bool responderKey(platform::Key key);
    bool focusedKey(platform::Key key) override;

    bool touchesBegan(const std::vector<UITouch>& touches) override;
    bool touchesEnded(const std::vector<UITouch>& touches) override;
    void activate() override { becomeFirstResponder(); }
    void drawSelf(platform::Renderer& renderer, platform::Point origin) override;
    void describe(FieldVisitor& out) const override;

    /// Whether the clear button shows now (by its mode, editing and a non-empty text).
    bool isShowingClearButton() const;
    /// The clear button's frame in the field's own coordinates.
    platform::Rect clearButtonFrame() const;
    /// A first-responder wish made while the field was in no window (an alert not shown yet)
    /// is taken as soon as it is: the alert calls this when it shows.
    void takePendingFirstResponder();
    bool wantsFirstResponder() const { return pendingFirstResponder_; }

private:
    /// The window the field is on: its own, or the key window while the alert holding it
    /// shows (a showing alert need not be in the view tree).
    UIWindow* hostWindow() const;
    /// The text drawn: while editing, the tail of text_ that fills the field (the part being
    /// typed); otherwise its start, cut with an ellipsis when it does not fit.
    std::string visibleText(float width, float pixelScale, bool editing) const;

    std::string text_;
    std::string placeholder_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    UITextBorderStyle border_ = UITextBorderStyle::None;
    std::weak_ptr<UITextFieldDelegate> delegate_;
    UIReturnKeyType returnKey_ = UIReturnKeyType::Default;
    UIKeyboardType keyboard_ = UIKeyboardType::Default;
    UITextAutocapitalizationType autocap_ = UITextAutocapitalizationType::None;
    UITextFieldViewMode clearMode_ = UITextFieldViewMode::Never;
    UITextAutocorrectionType autocorrect_ = UITextAutocorrectionType::Default;
    bool pendingFirstResponder_ = false;
    double blinkStart_ = 0;  // the caret is on for the first part of each second from here
    // The rendered text, kept until what it shows changes.
    std::shared_ptr<platform::Texture> texture_;
    std::string textureText_;
    UIFont textureFont_;
    UIColor textureColor_;
    float textureScale_ = 0;
    // The part of text_ chosen for a width and editing state, kept until one changes.
    std::string visibleFor_;
    float visibleWidth_ = -1;
    bool visibleEditing_ = false;
    std::string visible_;
    std::shared_ptr<platform::Texture> clearGlyph_;
};

}  // namespace views
