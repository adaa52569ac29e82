#pragma once
// A one-line text field. As first responder it takes typed text (SDL text input), Backspace,
// and Return (the Done key, which asks the delegate's textFieldShouldReturn). Shows the
// placeholder while empty and a clear button while editing. No length limit, no filter: the
// text is exactly what was typed (UTF-8).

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
    /// Not owned: the screen outlives its field.
    void setDelegate(UITextFieldDelegate* d) { delegate_ = d; }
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
    bool focusedKey(platform::Key key) override;

    bool touchesEnded(const std::vector<UITouch>& touches) override;
    void activate() override { becomeFirstResponder(); }
    void drawSelf(platform::Renderer& renderer, platform::Point origin) override;
    void describe(ViewDescriber& out) const override;

private:
    std::string text_;
    std::string placeholder_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    UITextBorderStyle border_ = UITextBorderStyle::None;
    UITextFieldDelegate* delegate_ = nullptr;
    UIReturnKeyType returnKey_ = UIReturnKeyType::Default;
    UIKeyboardType keyboard_ = UIKeyboardType::Default;
    UITextAutocapitalizationType autocap_ = UITextAutocapitalizationType::None;
    UITextFieldViewMode clearMode_ = UITextFieldViewMode::Never;
    UITextAutocorrectionType autocorrect_ = UITextAutocorrectionType::Default;
};

}  // namespace views
