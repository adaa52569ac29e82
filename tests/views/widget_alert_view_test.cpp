// Alerts as the race end uses them: the score question (two buttons), the name-entry dialog
// with its name field at (30, 50, 220, 30) moved down 70 points, the missing-name notice.
#include <gmock/gmock.h>

#include "core_headless_app.h"
#include "views/ui_alert_view.h"
#include "views/ui_text_field.h"
#include "widget_dump_recorder.h"

namespace views_test {
namespace {

using platform::Point;
using views::UIAlertView;
using views::UITextField;
using views::UIView;

// Gives the point the tests aim their taps at. A panel 270 wide whose left edge is at x 25 has its
// centre at 25 + 135 = 160.
Point centre(platform::Rect r) {
    return {r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
}

/// The race end's dialogue, step by step as the race layer runs it.
class RaceEnd : public views::UIAlertViewDelegate,
                public views::UITextFieldDelegate,
                public std::enable_shared_from_this<RaceEnd> {
public:
    explicit RaceEnd(std::shared_ptr<UIView> myview) : myview(std::move(myview)) {}

    std::shared_ptr<UIView> myview;
    std::shared_ptr<UIAlertView> nameDialog;  // myAlertView1
    // Both pointers are filled by alertbypass() and stay set when the dialog closes, so
    // alertbypass2() can show the same objects again. They are null until then.
    std::shared_ptr<UITextField> nameField;   // addtitle
    std::vector<std::string> events;
    std::string recorded;

    // The delegate is passed as a weak pointer, so this object must already be owned by a
    // shared_ptr; otherwise weak_from_this() is empty and no press would be reported here.
    void scoreormenu() {
        auto a = UIAlertView::create("Score", "Do you want to post your Score", weak_from_this(),
                                     {"YES", "NO"});
        myview->addSubview(a);
        // The tag is what alertViewClickedButtonAtIndex() uses to tell the three alerts apart: 1
        // the question, 2 the name dialog, 3 the notice.
        a->setTag(1);
        a->show();
    }
    void alertbypass() {
        nameDialog =
            UIAlertView::create("Please Enter Your Name", "\n\n\n", weak_from_this(), {"OK"});
        myview->addSubview(nameDialog);
        nameDialog->setTag(2);
        nameField = UITextField::create({{30, 50}, {220, 30}});
        nameField->setFont(views::UIFont::boldSystemFontOfSize(22));
        nameField->setBackgroundColor(views::UIColor::whiteColor());
        nameField->setBorderStyle(views::UITextBorderStyle::RoundedRect);
        nameField->setBorderStyle(views::UITextBorderStyle::None);
        nameField->setDelegate(weak_from_this());
        nameField->setPlaceholder("Name:");
        nameField->setAutocapitalizationType(views::UITextAutocapitalizationType::Words);
        nameField->setClearButtonMode(views::UITextFieldViewMode::WhileEditing);
        // The field becomes a child of the dialog, so its frame counts from the panel's corner and
        // follows the panel when the transform moves it.
        nameDialog->addSubview(nameField);
        nameDialog->show();
        nameDialog->setTransform({0, 70});
        nameField->becomeFirstResponder();
    }
    void alertbypass1() {
        auto a = UIAlertView::create("Sorry", "Give Your Name", weak_from_this(), {"OK"});
        myview->addSubview(a);
        a->setTag(3);
        a->show();
    }
    // Brings back the dialog made by alertbypass(), which must have run first. It isn't added to
    // myview again, so it shows without a superview. The keyboard is claimed before show() here
    // and after it in alertbypass(); the field is expected to be first responder either way.
    void alertbypass2() {
        nameDialog->setTransform({0, 70});
        nameField->becomeFirstResponder();
        nameDialog->show();
    }

    void alertViewClickedButtonAtIndex(UIAlertView& alert, int index) override {
        // The suffix appears only if the alert is still up when its delegate hears of the press.
        // The tests compare these strings exactly, so closing too late makes them fail.
        events.push_back("tag " + std::to_string(alert.tag()) + " button " + std::to_string(index) +
                         (alert.isVisible() ? " (still visible)" : ""));
        // Button 1, "NO", leaves nothing but its event. The alerts opened from these branches are
        // new objects or the stored dialog, so the tag of the one pressed doesn't change and at
        // most one branch acts.
        if (alert.tag() == 1) {
            if (index == 0)
                alertbypass();
        }
        if (alert.tag() == 2 && index == 0) {
            // An empty name leads to the notice, whose OK leads back to the dialog through
            // alertbypass2(). The loop ends once the field holds text, which is then recorded.
            if (nameField->text().empty()) {
                alertbypass1();
            } else {
                recorded = nameField->text();
                nameField->resignFirstResponder();
            }
        }
        if (alert.tag() == 3 && index == 0)
            alertbypass2();
    }
    // Return only gives up the keyboard. The name is recorded by the dialog's OK button, not here.
    bool textFieldShouldReturn(UITextField& field) override {
        events.push_back("return");
        field.resignFirstResponder();
        return true;
    }
};

class AlertTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        myview_ = addRootView();
        race_ = std::make_shared<RaceEnd>(myview_);
    }
    void tapAt(Point p) { tap(p.x, p.y); }
    UIAlertView* top() const { return window_->topmostAlert(); }
    /// Past the moment a new alert takes no taps.
    void settle() { clock_->advance(UIAlertView::kTapDelay); }

    std::shared_ptr<UIView> myview_;
    std::shared_ptr<RaceEnd> race_;
};

TEST_F(AlertTest, IsModalAndAButtonTapClosesItBeforeTellingTheDelegate) {
    race_->scoreormenu();
    ASSERT_NE(top(), nullptr);
    UIAlertView& question = *top();
    const platform::Rect panel = question.panelFrame();
    EXPECT_EQ(panel.size.width, 270);
    EXPECT_EQ(centre(panel).x, 160);

    settle();
    tap(20, 20);                                  // outside the panel
    tapAt({centre(panel).x, panel.minY() + 10});  // on the panel's title
    EXPECT_EQ(bottom_->phases, "");
    EXPECT_TRUE(race_->events.empty());
    EXPECT_TRUE(question.isVisible());

    // A touch that begins on "NO" and slides onto "YES" presses neither.
    down(centre(question.buttonFrame(1)).x, centre(question.buttonFrame(1)).y);
    EXPECT_EQ(question.highlightedButton(), 1);
    move(centre(question.buttonFrame(0)).x, centre(question.buttonFrame(0)).y);
    EXPECT_EQ(question.highlightedButton(), -1);
    up(centre(question.buttonFrame(0)).x, centre(question.buttonFrame(0)).y);
    EXPECT_TRUE(race_->events.empty());

    const auto keep = question.weak_from_this().lock();
    tapAt(centre(question.buttonFrame(1)));
    EXPECT_THAT(race_->events, ::testing::ElementsAre("tag 1 button 1"));
    EXPECT_FALSE(question.isVisible());
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(question.superview(), nullptr);
    EXPECT_TRUE(myview_->subviews().empty());

    // Closed: touches reach the views beneath again.
    tap(20, 20);
    EXPECT_EQ(bottom_->phases, "BE");
}

// The race ends while the player taps to fire, every 150 ms, where the answers lie: none of
// those taps answers, nor one begun before the alert and lifted on it, nor one begun in the
// first 0.6 s and lifted after. The first tap after that does.
TEST_F(AlertTest, TakesNoTapsForItsFirstMoments) {
    // The question comes up under a finger already down.
    down(160, 280);
    race_->scoreormenu();
    UIAlertView& question = *top();
    const Point no = centre(question.buttonFrame(1));
    const Point yes = centre(question.buttonFrame(0));
    up(no.x, no.y);
    for (int i = 0; i < 4; ++i) {  // 0, 0.15, 0.3, 0.45 s
        if (i > 0)
            clock_->advance(0.15);
        tapAt(i % 2 ? yes : no);
    }
    clock_->advance(0.1);
    down(no.x, no.y);  // 0.55 s: still too soon
    clock_->advance(0.1);
    up(no.x, no.y);  // 0.65 s
    EXPECT_TRUE(race_->events.empty());
    EXPECT_TRUE(question.isVisible());
    EXPECT_EQ(bottom_->phases, "BC") << "the finger down before it was only cancelled";

    tapAt(yes);
    EXPECT_THAT(race_->events, ::testing::ElementsAre("tag 1 button 0"));
    // The name dialogue that follows counts from its own showing.
    ASSERT_EQ(top(), race_->nameDialog.get());
    tapAt(centre(top()->buttonFrame(0)));
    EXPECT_EQ(top(), race_->nameDialog.get());
    settle();
    tapAt(centre(top()->buttonFrame(0)));
    EXPECT_EQ(top()->tag(), 3) << "OK with no name: the notice";
}

TEST_F(AlertTest, TwoButtonsSitSideBySideOneButtonTakesTheWholeWidth) {
    race_->scoreormenu();
    UIAlertView& question = *top();
    const platform::Rect yes = question.buttonFrame(0), no = question.buttonFrame(1);
    const platform::Rect panel = question.panelFrame();
    EXPECT_EQ(yes.minY(), no.minY());
    EXPECT_EQ(yes.maxY(), panel.maxY());
    EXPECT_EQ(yes.minX(), panel.minX());
    // The buttons share an edge and together span the panel from side to side, with no gap between
    // them.
    EXPECT_EQ(no.minX(), yes.maxX());
    EXPECT_EQ(no.maxX(), panel.maxX());
    EXPECT_EQ(question.buttonFrame(2), platform::Rect{});
    question.pressButton(2);  // out of range: nothing
    question.pressButton(-1);
    EXPECT_TRUE(question.isVisible());
    EXPECT_TRUE(race_->events.empty());

    race_->alertbypass1();
    // The question hasn't been closed, so two alerts are up and the newer one is on top.
    UIAlertView& notice = *top();
    EXPECT_EQ(notice.buttonFrame(0).size.width, 270);
    EXPECT_EQ(notice.buttonAtPoint(centre(notice.buttonFrame(0))), 0);
}

TEST_F(AlertTest, AWordWiderThanALineIsBrokenWhereItFitsAndNoneOfItIsLost) {
    // A shared run's message names its file; the path alone is wider than the panel.
    const std::string path =
        "/home/player/.local/share/vantrel/vantrel/Documents/Shared/"
        "run-2027-01-02-seed672926852-2.run";
    const std::string noSlash(60, 'W');
    const struct {
        std::string message;
        std::vector<std::string> startsOfLines;
    } cases[] = {
        {"The run is saved as " + path + ".",
         {"The run is saved as", "/home/", "run-2027-01-02-seed"}},
        {noSlash + " ok", {"WW"}},
    };
    auto& app = views::UIApplication::sharedApplication();
    const views::UIFont font = views::UIFont::systemFontOfSize(15);  // the message's
    for (const auto& c : cases) {
        auto alert = UIAlertView::create("Share", c.message, {}, {"OK"});
        const std::vector<std::string>& lines = alert->messageLines();
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(app.fonts()
                          .measureText(line, font.name, font.size, app.renderer().pixelScale())
                          .width,
                      270 - 2 * 16)
                << line;
            joined += line;
        }
        std::string expected = c.message;
        std::erase(expected, ' ');
        std::erase(joined, ' ');
        EXPECT_EQ(joined, expected);  // every character is on some line, in order
        for (const std::string& start : c.startsOfLines)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.starts_with(start);
            })) << start;
        // The folders' pieces end at a '/'; the file's name, wider than a line here too, is
        // cut where it fits.
        if (c.message.find('/') != std::string::npos) {
            ASSERT_GE(lines.size(), 4u);
            for (std::size_t i = 1; i < lines.size() && !lines[i].starts_with("run-"); ++i)
                EXPECT_EQ(lines[i].back(), '/') << lines[i];
        }
    }
}

TEST_F(AlertTest, EmptyNameTwiceBringsTheSameDialogBackWithTheKeyboardEachTime) {
    race_->scoreormenu();
    top()->pressButton(0);  // YES
    UIAlertView* dialog = race_->nameDialog.get();
    ASSERT_EQ(top(), dialog);
    EXPECT_TRUE(race_->nameField->isFirstResponder()) << "typing can start at once";

    for (int round = 0; round < 2; ++round) {
        settle();
        tapAt(centre(dialog->buttonFrame(0)));  // OK with an empty field
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(race_->nameField->isFirstResponder()) << "the keyboard left with it";
        ASSERT_NE(top(), nullptr);
        EXPECT_EQ(top()->tag(), 3);
        type("x");              // no first responder: goes nowhere
        top()->pressButton(0);  // the notice's OK: alertbypass2
        ASSERT_EQ(top(), dialog) << "round " << round;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(race_->nameField->isFirstResponder());
        EXPECT_EQ(race_->nameField->superview(), dialog) << "the same field";
        EXPECT_EQ(race_->nameField->text(), "");
    }
    EXPECT_EQ(dialog->superview(), nullptr) << "shown again without being re-added";
    EXPECT_EQ(window_->alerts().size(), 1u);

    type("Zoë");
    clock_->advance(UIAlertView::kKeyDelay);
    key(platform::Key::Return);  // Done: hides the keyboard, the dialog stays
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(race_->nameField->isFirstResponder());
    settle();
    tapAt(centre(dialog->buttonFrame(0)));
    EXPECT_EQ(race_->recorded, "Zoë");
    EXPECT_THAT(race_->events, ::testing::ElementsAre(
                                   "tag 1 button 0", "tag 2 button 0", "tag 3 button 0",
                                   "tag 2 button 0", "tag 3 button 0", "return", "tag 2 button 0"));
    EXPECT_EQ(top(), nullptr);
}

TEST_F(AlertTest, TheTransformMovesThePanelAndItsFieldDownSeventyPoints) {
    race_->alertbypass();
    UIAlertView& dialog = *race_->nameDialog;
    const platform::Rect moved = dialog.panelFrame();
    dialog.setTransform({0, 0});
    const platform::Rect still = dialog.panelFrame();
    dialog.setTransform({0, 70});
    EXPECT_EQ(moved.minY(), still.minY() + 70);
    EXPECT_EQ(moved.minX(), still.minX());

    // The field is drawn in the panel's coordinates: white at panel + (30..250, 50..80).
    race_->nameField->resignFirstResponder();
    auto pixels = drawAndRead();
    // The field is pure white; the panel around it is a light grey (246, 246, 248).
    auto white = [](platform::Color4B c) { return c.r > 250 && c.g > 250 && c.b > 250; };
    EXPECT_TRUE(white(at(pixels, int(moved.minX()) + 200, int(moved.minY()) + 65)));
    EXPECT_FALSE(white(at(pixels, int(moved.minX()) + 200, int(moved.minY()) + 90)));
    EXPECT_TRUE(isBlack(at(pixels, 160, int(moved.minY()) - 6))) << "dimmed black above";

    // A tap on the field (where it is drawn) gives it the keyboard; one 70 points higher
    // does not.
    settle();
    tap(moved.minX() + 200, still.minY() + 65);
    EXPECT_FALSE(race_->nameField->isFirstResponder());
    tap(moved.minX() + 200, moved.minY() + 65);
    EXPECT_TRUE(race_->nameField->isFirstResponder());
    EXPECT_EQ(bottom_->phases, "");
}

TEST_F(AlertTest, AShowingAlertOutlivesItsScreenAndAPressTellsNoOne) {
    race_->scoreormenu();
    ASSERT_NE(top(), nullptr);
    const auto alert = top()->weak_from_this().lock();
    std::weak_ptr<RaceEnd> gone = race_;
    race_.reset();
    ASSERT_TRUE(gone.expired()) << "the window keeps the alert, not its delegate";
    settle();
    tapAt(centre(std::static_pointer_cast<UIAlertView>(alert)->buttonFrame(0)));
    EXPECT_EQ(top(), nullptr) << "the press still closes it";
}

TEST_F(AlertTest, DrawsOnlyWhileShownAndNeverAsAnOrdinarySubview) {
    auto alert = UIAlertView::create("Sorry", "Give Your Name", race_, {"OK"});
    myview_->addSubview(alert);
    auto pixels = drawAndRead();
    const Point c = centre(alert->panelFrame());
    EXPECT_TRUE(isBlack(at(pixels, int(c.x), int(c.y)))) << "added, not shown";
    alert->show();
    alert->show();  // again while showing: nothing more
    EXPECT_EQ(window_->alerts().size(), 1u);
    pixels = drawAndRead();
    // A hundred points left of the centre is still inside the 270-wide panel, which reaches 135 to
    // each side.
    EXPECT_GT(at(pixels, int(c.x) - 100, int(c.y)).r, 200) << "the light panel";
    alert->pressButton(0);
    pixels = drawAndRead();
    EXPECT_TRUE(isBlack(at(pixels, int(c.x) - 100, int(c.y))));
}

// Seen in a race: "Sorry You Lose" read through the score question's panel.
TEST_F(AlertTest, ThePanelHidesWhatLiesBeneathIt) {
    auto notice = UIView::create({{0, 0}, {320, 480}});
    notice->setBackgroundColor(views::UIColor::colorWithRGBA(1, 214 / 255.f, 98 / 255.f, 1));
    myview_->addSubview(notice);
    race_->scoreormenu();
    const platform::Rect panel = top()->panelFrame();
    const auto pixels = drawAndRead();
    // Beside the title, where the panel shows nothing of its own.
    const platform::Color4B p = at(pixels, int(panel.minX()) + 8, int(panel.minY()) + 30);
    // Exact values show that the panel is opaque. At nine tenths opacity the blue would mix to
    // about 0.9 * 248 + 0.1 * 98 = 233.
    EXPECT_EQ(int(p.r), 246);
    EXPECT_EQ(int(p.g), 246);
    EXPECT_EQ(int(p.b), 248);
}

TEST_F(AlertTest, DumpsItsTextsButtonsAndVisibility) {
    race_->scoreormenu();
    DumpRecorder d = dumpOf(*top());
    EXPECT_EQ(d.get<std::string>("title"), "Score");
    EXPECT_EQ(d.get<std::string>("message"), "Do you want to post your Score");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(d.get<std::vector<std::string>>("buttons"), (std::vector<std::string>{"YES", "NO"}));
    EXPECT_TRUE(d.get<bool>("visible"));
    // The recorder has no integer alternative, so a whole number is read back as a double.
    EXPECT_EQ(d.get<double>("tag"), 1);
}

}  // namespace
}  // namespace views_test
