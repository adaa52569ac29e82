// What reaches the screen: labels cut with an ellipsis at their frame, hidden views, background
// colours, clipping, and where a transform puts a view for drawing and touching alike.
#include "core_headless_app.h"
#include "views/ui_label.h"

namespace views_test {
namespace {

using views::UIColor;
using views::UILabel;
using views::UITextAlignment;
using views::UIView;

using DrawingTest = HeadlessApp;

/// The leftmost and rightmost columns with a lit pixel in rows y0..y1, or {-1, -1}.
std::pair<int, int> inkColumns(const std::vector<std::uint32_t>& pixels, int y0, int y1) {
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
        for (int y = y0; y <= y1; ++y)
            if (!HeadlessApp::isBlack(HeadlessApp::at(pixels, x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

/// The top and bottom rows with a lit pixel in columns x0..x1 of rows y0..y1, or {-1, -1}.
std::pair<int, int> inkRows(const std::vector<std::uint32_t>& pixels, int x0, int x1, int y0,
                            int y1) {
    int top = -1, bottom = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!HeadlessApp::isBlack(HeadlessApp::at(pixels, x, y))) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

TEST_F(DrawingTest, LongLabelTextEndsInAnEllipsisInsideItsFrame) {
    // A score-board row: a name column and a score column right beside it.
    auto name = UILabel::create({{20, 100}, {80, 30}});
    name->setText("A very long player name that does not fit");
    name->setFont(views::UIFont::fontWithName("Helvetica", 17));
    name->setTextColor(UIColor::whiteColor());
    window_->addSubview(name);

    auto pixels = drawAndRead();
    auto [first, last] = inkColumns(pixels, 90, 140);
    ASSERT_GE(first, 0) << "the label drew nothing";
    EXPECT_GE(first, 20);
    EXPECT_LT(last, 100) << "text ran past the frame into the next column";
    EXPECT_GT(last, 85) << "the text should fill the frame nearly to its edge";

    // The last few columns hold the ellipsis' dots, low on the line; a word cut at the frame
    // would leave a letter's upper part there.
    const auto [lineTop, lineBottom] = inkRows(pixels, first, last, 90, 140);
    const auto [endTop, endBottom] = inkRows(pixels, last - 3, last, 90, 140);
    EXPECT_GT(endTop, (lineTop + lineBottom) / 2) << "no ellipsis at the end";

    // The dump keeps the whole text.
    EXPECT_EQ(name->text(), "A very long player name that does not fit");
}

// Where a text is cut, measured with every character 10 points wide.
TEST(LabelFitting, KeepsTheLongestStartThatFitsWithTheEllipsis) {
    auto measure = [](const std::string& t) {
        float w = 0;
        for (unsigned char c : t)
            if ((c & 0xC0) != 0x80)
                w += 10;
        return w;
    };
    struct Case {
        const char* text;
        float width;
        const char* shown;
    } cases[] = {
        {"Ann Lee", 70, "Ann Lee"},      // fits exactly: left whole
        {"Ann Lee", 69, "Ann L\u2026"},  // one short: cut with room for the ellipsis
        {"Ann Lee", 50, "Ann\u2026"},    // the space before the cut goes
        {"Zo\u00eb \u00c5str\u00f6m", 40, "Zo\u00eb\u2026"},  // never half a character
        {"Bo", 9, "\u2026"},                                  // not one character fits
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UILabel::fittedText(c.text, c.width, measure), c.shown)
            << c.text << " in " << c.width;
}

TEST_F(DrawingTest, AlignmentPlacesShortTextInItsFrame) {
    struct Case {
        UITextAlignment alignment;
        const char* name;
    };
    for (Case c : {Case{UITextAlignment::Left, "left"}, Case{UITextAlignment::Center, "centre"},
                   Case{UITextAlignment::Right, "right"}}) {
        SCOPED_TRACE(c.name);
        auto label = UILabel::create({{40, 200}, {240, 40}});
        label->setText("OK");
        label->setTextColor(UIColor::whiteColor());
        label->setTextAlignment(c.alignment);
        window_->addSubview(label);
        auto pixels = drawAndRead();
        label->removeFromSuperview();

        auto [first, last] = inkColumns(pixels, 195, 245);
        ASSERT_GE(first, 0);
        float middle = (first + last) / 2.0f;
        if (c.alignment == UITextAlignment::Left) {
            EXPECT_LT(first, 45);
        } else if (c.alignment == UITextAlignment::Center) {
            EXPECT_NEAR(middle, 160, 4);
        } else {
            EXPECT_GT(last, 273);
        }

        // Vertically centred.
        const auto [top, bottom] = inkRows(pixels, first, last, 190, 249);
        EXPECT_NEAR((top + bottom) / 2.0f, 220, 5);
    }
}

TEST_F(DrawingTest, BackgroundsHiddenViewsAndClipping) {
    auto red = UIView::create({{10, 10}, {20, 20}});
    red->setBackgroundColor(UIColor::colorWithRGBA(1, 0, 0, 1));
    auto hidden = UIView::create({{40, 10}, {20, 20}});
    hidden->setBackgroundColor(UIColor::whiteColor());
    hidden->setHidden(true);
    // A child reaching out of a clipping parent is cut; out of a plain parent it is not.
    auto clipper = UIView::create({{100, 100}, {20, 20}});
    clipper->setClipsToBounds(true);
    auto plain = UIView::create({{200, 100}, {20, 20}});
    for (auto& parent : {clipper, plain}) {
        auto child = UIView::create({{10, 0}, {40, 10}});
        child->setBackgroundColor(UIColor::colorWithRGBA(0, 1, 0, 1));
        parent->addSubview(child);
        window_->addSubview(parent);
    }
    window_->addSubview(red);
    window_->addSubview(hidden);

    auto pixels = drawAndRead();
    EXPECT_EQ(at(pixels, 15, 15), (platform::Color4B{255, 0, 0, 255}));
    EXPECT_TRUE(isBlack(at(pixels, 45, 15)));
    EXPECT_FALSE(isBlack(at(pixels, 115, 105)));
    EXPECT_TRUE(isBlack(at(pixels, 125, 105)));
    EXPECT_FALSE(isBlack(at(pixels, 225, 105)));
}

TEST_F(DrawingTest, TransformMovesDrawingTouchesAndTouchLocationsTogether) {
    auto parent = UIView::create({{50, 50}, {200, 200}});
    auto child = std::make_shared<TouchRecorder>(platform::Rect{{10, 10}, {30, 30}});
    child->setBackgroundColor(UIColor::whiteColor());
    parent->addSubview(child);
    window_->addSubview(parent);
    child->setTransform({0, 70});

    EXPECT_EQ(child->originInWindow(), (platform::Point{60, 130}));
    auto pixels = drawAndRead();
    EXPECT_TRUE(isBlack(at(pixels, 65, 65)));
    EXPECT_FALSE(isBlack(at(pixels, 65, 135)));
    EXPECT_EQ(window_->hitTest({65, 65}), nullptr);
    EXPECT_EQ(window_->hitTest({65, 135}), child.get());

    views::UITouch touch;
    touch.locationInWindow = {65, 135};
    EXPECT_EQ(touch.locationInView(child.get()), (platform::Point{5, 5}));
    EXPECT_EQ(touch.locationInView(nullptr), (platform::Point{65, 135}));
}

}  // namespace
}  // namespace views_test
