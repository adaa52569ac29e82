// The name field: exactly what is typed, whole code points off with Backspace, Done only asks
// the delegate, a clear button while editing, and no trouble with very long text.
#include <gmock/gmock.h>

#include "core_headless_app.h"
#include "views/ui_text_field.h"
#include "widget_dump_recorder.h"

namespace views_test {
namespace {

using views::UITextField;
using views::UIView;

class Recorder : public views::UITextFieldDelegate {
public:
    bool allowBegin = true, allowEnd = true;
    std::vector<std::string> calls;
    bool textFieldShouldBeginEditing(UITextField&) override {
        calls.push_back("begin");
        return allowBegin;
    }
    bool textFieldShouldEndEditing(UITextField&) override {
        calls.push_back("end");
        return allowEnd;
    }
    bool textFieldShouldReturn(UITextField&) override {
        calls.push_back("return");
        return true;
    }
};

class TextFieldTest : public HeadlessApp {
protected:
    void SetUp() override {
        HeadlessApp::SetUp();
        if (HasFatalFailure())
            return;
        auto myview = UIView::create({{0, 0}, {320, 480}});
        myview->setBackgroundColor(views::UIColor::whiteColor());  // text leaking out would show
        window_->addSubview(myview);
        field_ = UITextField::create({{50, 120}, {220, 30}});
        field_->setFont(views::UIFont::boldSystemFontOfSize(22));
        field_->setBackgroundColor(views::UIColor::whiteColor());
        field_->setPlaceholder("Name:");
        field_->setAutocapitalizationType(views::UITextAutocapitalizationType::Words);
        field_->setClearButtonMode(views::UITextFieldViewMode::WhileEditing);
        field_->setDelegate(delegate_);
        myview->addSubview(field_);
    }

    std::shared_ptr<UITextField> field_;
    std::shared_ptr<Recorder> delegate_ = std::make_shared<Recorder>();
};

TEST_F(TextFieldTest, KeepsExactlyWhatIsTypedAndBackspaceTakesWholeCodePoints) {
    type("lost");
    EXPECT_EQ(field_->text(), "") << "not first responder: typing goes nowhere";
    ASSERT_TRUE(field_->becomeFirstResponder());
    type("zoë ");  // lower case stays lower case: capitalisation is only a keyboard hint
    type("\xF0\x9F\x9A\x97");  // the car emoji, four bytes
    type("  ");
    EXPECT_EQ(field_->text(), "zoë \xF0\x9F\x9A\x97  ");
    const char* after[] = {
        "zoë \xF0\x9F\x9A\x97 ", "zoë \xF0\x9F\x9A\x97", "zoë ", "zoë", "zo", "z", "", ""};
    for (const char* expected : after) {
        key(platform::Key::Backspace);
        EXPECT_EQ(field_->text(), expected);
    }
}

TEST_F(TextFieldTest, DoneAsksOnlyTextFieldShouldReturn) {
    ASSERT_TRUE(field_->becomeFirstResponder());
    type("Ann");
    delegate_->calls.clear();
    key(platform::Key::Return);
    EXPECT_THAT(delegate_->calls, ::testing::ElementsAre("return"));
    EXPECT_EQ(field_->text(), "Ann") << "no line break, nothing confirmed";
    EXPECT_TRUE(field_->isFirstResponder()) << "resigning is the delegate's business";
}

TEST_F(TextFieldTest, AGoneDelegateIsNeverCalledAndRefusesNothing) {
    delegate_->allowBegin = false;
    delegate_.reset();  // the screen that set itself is destroyed
    ASSERT_TRUE(field_->becomeFirstResponder());
    type("Bo");
    key(platform::Key::Return);
    EXPECT_EQ(field_->text(), "Bo");
    EXPECT_TRUE(field_->resignFirstResponder());
}

TEST_F(TextFieldTest, TheDelegateMayRefuseToBeginOrToEnd) {
    delegate_->allowBegin = false;
    EXPECT_FALSE(field_->becomeFirstResponder());
    EXPECT_FALSE(field_->isFirstResponder());
    delegate_->allowBegin = true;
    tap(100, 135);  // a tap on the field asks to begin
    EXPECT_TRUE(field_->isFirstResponder());
    EXPECT_EQ(window_->firstResponder(), field_.get());

    delegate_->allowEnd = false;
    EXPECT_FALSE(field_->resignFirstResponder());
    EXPECT_TRUE(field_->isFirstResponder());
    delegate_->allowEnd = true;
    EXPECT_TRUE(field_->resignFirstResponder());
    EXPECT_EQ(window_->firstResponder(), nullptr);
    EXPECT_THAT(delegate_->calls, ::testing::ElementsAre("begin", "begin", "end", "end"));
    EXPECT_TRUE(dumpOf(*field_).has("firstResponder"));
    EXPECT_FALSE(dumpOf(*field_).get<bool>("firstResponder"));
}

TEST_F(TextFieldTest, ClearButtonShowsWhileEditingAndTappingItEmptiesTheField) {
    field_->setText("Bo");
    EXPECT_FALSE(field_->isShowingClearButton()) << "not editing";
    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_TRUE(field_->isShowingClearButton());
    const platform::Rect c = field_->clearButtonFrame();
    tap(50 + c.minX() + c.size.width / 2, 120 + c.minY() + c.size.height / 2);
    EXPECT_EQ(field_->text(), "");
    EXPECT_TRUE(field_->isFirstResponder());
    EXPECT_FALSE(field_->isShowingClearButton()) << "nothing left to clear";
}

TEST_F(TextFieldTest, TenThousandCharactersAreKeptWholeAndTheirEndIsShown) {
    ASSERT_TRUE(field_->becomeFirstResponder());
    std::string typed;
    for (int i = 0; i < 10000; ++i) typed += char('a' + i % 26);
    type(typed);
    type("W");  // a wide last letter right at the field's end
    EXPECT_EQ(field_->text().size(), 10001u);

    auto pixels = drawAndRead();
    // Dark text pixels near the field's right end (the tail is drawn), and some near its
    // left end too (the field is full, not a short text at the start only).
    auto darkIn = [&](int x0, int x1) {
        for (int y = 122; y < 148; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(pixels, x, y).r < 80)
                    return true;
        return false;
    };
    const int clearLeft = 50 + int(field_->clearButtonFrame().minX());
    EXPECT_TRUE(darkIn(clearLeft - 30, clearLeft - 2));
    EXPECT_TRUE(darkIn(58, 90));
    EXPECT_FALSE(darkIn(272, 300)) << "clipped to the field";

    key(platform::Key::Backspace);
    EXPECT_EQ(field_->text(), typed);
    EXPECT_EQ(dumpOf(*field_).get<std::string>("text"), typed);
}

// At rest a long name reads from its start, cut with an ellipsis, as a label does; while it is
// typed the field shows its end.
TEST_F(TextFieldTest, ALongTextAtRestShowsItsStartAndWhileTypedItsEnd) {
    const std::string name = "Maximilian Alexander Wolfeschlegelsteinhausen";
    auto leftHalf = [&] {
        auto pixels = drawAndRead();
        std::vector<std::uint8_t> reds;
        for (int y = 122; y < 148; ++y)
            for (int x = 52; x < 150; ++x) reds.push_back(at(pixels, x, y).r);
        return reds;
    };
    ASSERT_TRUE(field_->resignFirstResponder());
    field_->setText("Maximilian");
    const auto start = leftHalf();
    field_->setText(name);
    EXPECT_EQ(leftHalf(), start) << "at rest the name's start shows";
    auto pixels = drawAndRead();
    bool filled = false;  // to the field's end, where the ellipsis stands
    for (int y = 122; y < 148; ++y)
        for (int x = 230; x < 268; ++x) filled |= at(pixels, x, y).r < 80;
    EXPECT_TRUE(filled);

    ASSERT_TRUE(field_->becomeFirstResponder());
    EXPECT_NE(leftHalf(), start) << "while typing its end shows";
    EXPECT_EQ(field_->text(), name);
}

TEST_F(TextFieldTest, PlaceholderIsGreyAndTypedTextIsTheTextColour) {
    auto pixels = drawAndRead();
    bool grey = false, dark = false;
    for (int y = 122; y < 148; ++y)
        for (int x = 55; x < 130; ++x) {
            platform::Color4B c = at(pixels, x, y);
            grey |= c.r < 200 && c.r > 120 && c.r == c.g;
            dark |= c.r < 60;
        }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(dark);
    DumpRecorder d = dumpOf(*field_);
    EXPECT_EQ(d.get<std::string>("placeholder"), "Name:");
    EXPECT_EQ(d.get<std::string>("text"), "");
    EXPECT_EQ(d.get<std::string>("font"), "Helvetica-Bold");
    EXPECT_EQ(d.get<double>("fontSize"), 22);

    field_->setText("Ann");
    pixels = drawAndRead();
    dark = false;
    for (int y = 122; y < 148; ++y)
        for (int x = 55; x < 130; ++x) dark |= at(pixels, x, y).r < 60;
    EXPECT_TRUE(dark);
}

TEST_F(TextFieldTest, ADestroyedFirstResponderTakesNoMoreText) {
    ASSERT_TRUE(field_->becomeFirstResponder());
    field_->removeFromSuperview();
    field_.reset();
    EXPECT_EQ(window_->firstResponder(), nullptr);
    type("after");  // must not reach freed memory (the sanitizer build checks)
    key(platform::Key::Backspace);
}

}  // namespace
}  // namespace views_test
