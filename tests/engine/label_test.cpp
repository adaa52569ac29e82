// Labels: size known before drawing, text drawn where the label is, and no crash on odd text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/label.h"
#include "support/engine_fixture.h"

namespace {

class LabelTest : public vantrel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runLayer();
    }
    // Bright pixels (any channel over 128) inside a screen rectangle.
    int brightPixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const SDL_Color c = pixelAt(x, y);
                if (c.r > 128 || c.g > 128 || c.b > 128)
                    ++n;
            }
        return n;
    }
    std::shared_ptr<engine::Layer> layer;
};

TEST_F(LabelTest, ContentSizeIsTheTextsSizeBeforeAndAfterDrawing) {
    auto label = engine::Label::create("Come on Road", "Helvetica", 15);
    const engine::Size before = label->contentSize();
    EXPECT_GT(before.width, 60);
    EXPECT_LT(before.width, 140);
    EXPECT_GT(before.height, 10);
    EXPECT_LT(before.height, 30);
    label->setPosition({160, 240});
    layer->addChild(label);
    drawFrame();
    EXPECT_EQ(label->contentSize(), before);
    label->setString("Come on Road, Come on Road");
    EXPECT_GT(label->contentSize().width, before.width * 1.8);
    label->setString("");
    EXPECT_EQ(label->contentSize(), (engine::Size{0, 0}));

    // A larger window draws the glyphs with its own pixels; the size stays the same in points.
    renderer().setPixelScale(2);
    std::vector<platform::DrawCall> calls;
    renderer().setRecorder([&calls](const platform::DrawCall& call) { calls.push_back(call); });
    auto sharp = engine::Label::create("Come on Road", "Helvetica", 15);
    EXPECT_EQ(sharp->contentSize(), before);
    sharp->setPosition({160, 240});
    layer->addChild(sharp);
    drawFrame();
    renderer().setRecorder(nullptr);
    renderer().setPixelScale(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0].source.size.width, 2 * before.width, 0.1 * before.width);
    EXPECT_NEAR(calls[0].destination.size.width, before.width, 0.1 * before.width);
}

TEST_F(LabelTest, DrawsItsTextCentredOnItsPositionInItsColour) {
    auto label = engine::Label::create("0", "TrebuchetMS-Bold", 30);
    label->setColor({0, 255, 0});
    label->setPosition({100, 380});  // screen y 100
    layer->addChild(label);
    drawFrame();
    EXPECT_GT(brightPixels(85, 85, 115, 115), 20);
    EXPECT_EQ(brightPixels(0, 200, 320, 480), 0);
    // Changing the text redraws it; the old picture is gone.
    label->setString("");
    drawFrame();
    EXPECT_EQ(brightPixels(85, 85, 115, 115), 0);
}

TEST_F(LabelTest, OddTextAndFontsStillDrawALineOrNothing) {
    // Text far wider than any surface is cut, not refused; an unknown font falls back to a
    // free one; broken UTF-8 still shows its readable part; empty text is an empty label.
    // Whatever the text, the label stays one line tall and draws only on its own line.
    const std::string longText(20000, 'W');
    const struct {
        const char* name;
        std::string text;
        std::string font;
        bool ink;
    } cases[] = {
        {"very long", longText, "Helvetica", true},
        {"unknown font", "Sorry You Lose", "No Such Font At All", true},
        {"broken UTF-8", "\xff\xfe broken UTF-8 \xc3", "Marker Felt", true},
        {"empty", "", "Helvetica", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = engine::Label::create(c.text, c.font, 20);
        label->setPosition({160, 240});  // screen rows 240 +- half the line
        layer->addChild(label);
        drawFrame();
        const engine::Size size = label->contentSize();
        if (c.ink) {
            EXPECT_GT(size.width, 20);
            EXPECT_GT(size.height, 10);
            EXPECT_LT(size.height, 40);
            EXPECT_GT(brightPixels(0, 225, 320, 255), 20);
        } else {
            EXPECT_EQ(size, (engine::Size{0, 0}));
            EXPECT_EQ(brightPixels(0, 225, 320, 255), 0);
        }
        EXPECT_EQ(brightPixels(0, 0, 320, 215), 0);
        EXPECT_EQ(brightPixels(0, 265, 320, 480), 0);
        layer->removeChild(label.get(), true);
        drawFrame();
        EXPECT_EQ(brightPixels(0, 0, 320, 480), 0) << "the label's picture outlived it";
    }
}

}  // namespace
