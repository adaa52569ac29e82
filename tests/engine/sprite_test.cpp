// Sprites, the texture cache and the sprite-frame cache, drawn for real into the headless
// surface: where a sprite lands (engine y up -> screen y down), drawing order, what a missing
// or too-small picture gives, and how atlases are read.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../platform/temp_folder.h"
#include "engine/sprite.h"
#include "support/engine_fixture.h"

namespace {

using vantrel::test::EngineFixture;

// Writes an opaque w x h picture of one colour, as a PNG (the only kind the game loads).
void writeImage(const std::filesystem::path& path, int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // ASSERT_ macros return from the function they stand in, which must therefore return void. A
    // failure here ends this helper and is recorded, while the caller carries on with its next
    // line.
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    // IMG_SavePNG returns 0 on success, so an unwritable path shows up here rather than later as a
    // missing image.
    ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is complete on disk
    // before the caller loads it. Opening truncates, which lets one name be written again and
    // again; binary mode keeps the newlines as given.
    std::ofstream(path, std::ios::binary) << text;
}

class SpriteTest : public EngineFixture {
protected:
    // The folder is a member and so exists before SetUp runs; its path is valid whenever the
    // fixture asks for it.
    std::string resourcesFolder() const override { return folder.path().string(); }

    void SetUp() override {
        // The pictures are written before the base SetUp so that they are already there when the
        // engine starts on this folder. The layer comes last, since runLayer needs the fixture set
        // up.
        writeImage(folder / "red.png", 20, 10, {255, 0, 0, 255});
        writeImage(folder / "green.png", 20, 10, {0, 255, 0, 255});
        writeImage(folder / "small.png", 10, 10, {0, 0, 255, 255});
        EngineFixture::SetUp();
        layer = runLayer();
    }

    // An exact match with alpha ignored. It suits pixels that are fully covered or untouched;
    // blended ones need a tolerance, as the opacity test has.
    bool isColour(int x, int y, Uint8 r, Uint8 g, Uint8 b) {
        const SDL_Color c = pixelAt(x, y);
        return c.r == r && c.g == g && c.b == b;
    }

    // Members are destroyed in reverse order, so the layer lets go of its sprites before the
    // folder goes.
    platform_test::TempFolder folder;
    std::shared_ptr<engine::Layer> layer;
};

TEST_F(SpriteTest, DrawsCentredOnItsPositionWithYUp) {
    auto sprite = engine::Sprite::create("red.png", engine::makeRect(0, 0, 20, 10));
    sprite->setPosition({50, 400});  // screen rows 75..84, columns 40..59
    layer->addChild(sprite);
    drawFrame();
    // The first two samples are opposite corners inside the sprite: y 400 is row 480 - 400 = 80,
    // and half of 10 either way gives 75 to 84. The next three lie just outside its left, bottom
    // and top edges.
    EXPECT_TRUE(isColour(40, 75, 255, 0, 0));
    EXPECT_TRUE(isColour(59, 84, 255, 0, 0));
    EXPECT_TRUE(isColour(39, 80, 0, 0, 0));
    EXPECT_TRUE(isColour(50, 85, 0, 0, 0));
    EXPECT_TRUE(isColour(50, 74, 0, 0, 0));
    EXPECT_TRUE(isColour(50, 480 - 80, 0, 0, 0));  // not mirrored onto y down
}

TEST_F(SpriteTest, LaterChildrenDrawOverEarlierOnesAndInvisibleOnesNot) {
    auto under = engine::Sprite::create("red.png", engine::makeRect(0, 0, 20, 10));
    auto over = engine::Sprite::create("green.png", engine::makeRect(0, 0, 20, 10));
    auto hidden = engine::Sprite::create("small.png", engine::makeRect(0, 0, 10, 10));
    under->setPosition({100, 100});
    over->setPosition({110, 100});  // overlaps the right half of `under`
    hidden->setPosition({105, 100});
    // As the last child, at columns 100..109, this sprite would turn the sample at column 105 blue
    // if visibility were ignored.
    hidden->setVisible(false);
    layer->addChild(under);
    layer->addChild(over);
    layer->addChild(hidden);
    drawFrame();
    // `under` covers columns 90..109 and `over` 100..119, both around row 480 - 100 = 380. Column
    // 95 is therefore red alone, and column 105 shows which of the two was drawn last.
    EXPECT_TRUE(isColour(95, 380, 255, 0, 0));
    EXPECT_TRUE(isColour(105, 380, 0, 255, 0));
    // A layer moved moves everything in it.
    layer->setPosition({0, -100});
    drawFrame();
    // The sprites' y is now 100 - 100 = 0, which puts them on rows 475..484, half below the
    // 480-row screen. Row 477 is still visible, and the old place must be black again.
    EXPECT_TRUE(isColour(95, 380, 0, 0, 0));
    EXPECT_TRUE(isColour(95, 477, 255, 0, 0));
}

TEST_F(SpriteTest, AnImageSmallerThanItsRectangleIsNotStretched) {
    // 10 x 10 picture cut with a 40 x 20 rectangle: 40 x 20 node, picture in its top left.
    auto sprite = engine::Sprite::create("small.png", engine::makeRect(0, 0, 40, 20));
    EXPECT_EQ(sprite->contentSize(), (engine::Size{40, 20}));
    sprite->setPosition({100, 240});  // screen x 80..119, y 230..249
    layer->addChild(sprite);
    drawFrame();
    // The picture keeps its 10 x 10 pixels, columns 80..89 and rows 230..239. The last two samples
    // are inside the node but just past the picture, and would be blue if it were stretched.
    EXPECT_TRUE(isColour(80, 230, 0, 0, 255));
    EXPECT_TRUE(isColour(89, 239, 0, 0, 255));
    EXPECT_TRUE(isColour(90, 235, 0, 0, 0));
    EXPECT_TRUE(isColour(85, 240, 0, 0, 0));
}

TEST_F(SpriteTest, OpacityAndColourTint) {
    auto sprite = engine::Sprite::create("red.png", engine::makeRect(0, 0, 20, 10));
    sprite->setPosition({50, 50});
    sprite->setOpacity(128);
    layer->addChild(sprite);
    drawFrame();
    const SDL_Color c = pixelAt(50, 430);
    // Over black, 255 x 128 / 255 leaves 128; the margin of 2 allows for rounding in the blend.
    EXPECT_NEAR(c.r, 128, 2);
    sprite->setOpacity(255);
    sprite->setColor({0, 0, 0});
    drawFrame();
    EXPECT_TRUE(isColour(50, 430, 0, 0, 0));
}

TEST_F(SpriteTest, MissingImageGivesAnEmptySpriteOfTheRectangleSizeReportedOnce) {
    testing::internal::CaptureStderr();
    auto a = engine::Sprite::create("nothere.png", engine::makeRect(0, 0, 40, 75));
    auto b = engine::Sprite::create("nothere.png", engine::makeRect(0, 0, 40, 75));
    const std::string err = testing::internal::GetCapturedStderr();
    // Comparing the whole text, not searching in it, is what proves that the second sprite of the
    // same name added no line.
    EXPECT_EQ(err, "vantrel: missing image nothere.png\n");
    EXPECT_EQ(a->contentSize(), (engine::Size{40, 75}));
    EXPECT_EQ(a->imageName(), "nothere.png");
    a->setPosition({160, 240});
    layer->addChild(a);
    drawFrame();
    EXPECT_TRUE(isColour(160, 240, 0, 0, 0));
    // With neither a picture nor a rectangle there is nothing to take a size from, so it is zero.
    EXPECT_EQ(engine::Sprite::create("nothere.png")->contentSize(), (engine::Size{0, 0}));
}

TEST_F(SpriteTest, RemoveUnusedTexturesKeepsOnlyWhatSpritesUse) {
    auto& cache = director().textureCache();
    auto kept = engine::Sprite::create("red.png");
    EXPECT_EQ(kept->contentSize(), (engine::Size{20, 10}));
    // The returned pointer is a temporary, so the sprite dies with this statement, yet its texture
    // stays in the cache until unused ones are removed.
    engine::Sprite::create("green.png");  // dropped at once
    testing::internal::CaptureStderr();
    engine::Sprite::create("gone.png");
    testing::internal::GetCapturedStderr();
    // Red and green count; the image that could not be loaded takes no place.
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.addImage("red.png"), cache.addImage("red.png"));
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 1u);
    // This sprite was never added to the layer, so the reset drops its only owner and the next
    // sweep can take red too.
    kept.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);
}

// --- sprite-frame atlases ----------------------------------------------------------------

std::string atlas(const std::string& texture, const std::string& frames) {
    // Both arguments are raw XML put in unescaped. Either may be empty or of the wrong type, which
    // is how the malformed cases are built.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + texture +
           frames + "</dict></plist>";
}

std::string frame(const std::string& name, const std::string& fields) {
    return "<key>" + name + "</key><dict>" + fields + "</dict>";
}

// The right half of a 20 x 10 sheet, upper five rows: a frame that fits, so a test using it can
// fail only for its other parts.
const std::string kGoodFields =
    "<key>x</key><integer>10</integer><key>y</key><integer>0</integer>"
    "<key>width</key><integer>10</integer><key>height</key><integer>5</integer>";

TEST_F(SpriteTest, AtlasFramesCutTheirTextureAndBadFramesAreSkipped) {
    writeImage(folder / "sheet.png", 20, 10, {255, 0, 0, 255});
    writeText(
        folder / "sheet.plist",
        atlas(
            "<key>texture</key><string>sheet.png</string>",
            "<key>frames</key><dict>" + frame("good.png", kGoodFields) +
                frame("nowidth.png",
                      "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
                      "<key>height</key><integer>5</integer>") +
                frame("text.png",
                      "<key>x</key><string>a</string><key>y</key><integer>0</integer>"
                      "<key>width</key><integer>1</integer><key>height</key><integer>1</integer>") +
                frame("negative.png",
                      "<key>x</key><integer>-1</integer><key>y</key><integer>0</integer>"
                      "<key>width</key><integer>1</integer><key>height</key><integer>1</integer>") +
                frame("beyond.png",  // the 20 x 10 sheet holds no 65000-wide frame
                      "<key>x</key><integer>10</integer><key>y</key><integer>0</integer>"
                      "<key>width</key><integer>65000</integer><key>height</key>"
                      "<integer>5</integer>") +
                "<key>notadict.png</key><integer>3</integer></dict>"));
    auto& frames = director().spriteFrameCache();
    // Loading succeeds although five of the six entries are unusable: a bad frame is dropped by
    // itself and does not reject its atlas.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(frames.count(), 1u);
    auto f = frames.spriteFrameByName("good.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->rect, engine::makeRect(10, 0, 10, 5));
    EXPECT_TRUE(f->texture);

    auto sprite = engine::Sprite::createWithSpriteFrameName("good.png");
    EXPECT_EQ(sprite->contentSize(), (engine::Size{10, 5}));
    EXPECT_EQ(sprite->frameName(), "good.png");
    sprite->setPosition({20, 20});
    layer->addChild(sprite);
    drawFrame();
    // A 10 x 5 sprite centred on (20, 20) starts at column 15, and row 458 is the first that it
    // covers completely.
    EXPECT_TRUE(isColour(15, 458, 255, 0, 0));

    // An unknown frame name still gives a sprite, not null, and it remembers the name asked for.
    auto missing = engine::Sprite::createWithSpriteFrameName("fstart9.png");
    EXPECT_EQ(missing->contentSize(), (engine::Size{0, 0}));
    EXPECT_EQ(missing->frameName(), "fstart9.png");
}

TEST_F(SpriteTest, MalformedAtlasesAddNothing) {
    const std::string frames = "<key>frames</key><dict>" + frame("f.png", kGoodFields) + "</dict>";
    const std::string texture = "<key>texture</key><string>sheet.png</string>";
    // Apart from the first three, each case spoils one part of an otherwise good atlas. The
    // truncated one is cut at 120 characters: header and texture entry take 110, so the text ends
    // inside the key `frames`.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"garbage", "this is not a property list"},
        {"empty", ""},
        {"root array",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>"},
        {"no texture", atlas("", frames)},
        {"texture not a string", atlas("<key>texture</key><integer>1</integer>", frames)},
        {"texture elsewhere", atlas("<key>texture</key><string>../sheet.png</string>", frames)},
        {"texture absolute", atlas("<key>texture</key><string>/tmp/sheet.png</string>", frames)},
        {"no frames", atlas(texture, "")},
        {"frames an array", atlas(texture, "<key>frames</key><array/>")},
        {"truncated", atlas(texture, frames).substr(0, 120)},
    };
    auto& cache = director().spriteFrameCache();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(folder / "bad.plist", c.text);
        EXPECT_FALSE(cache.addSpriteFramesWithFile("bad.plist"));
        // The count is checked every round, so a rejected file may not leave behind frames read
        // before its error was found.
        EXPECT_EQ(cache.count(), 0u);
    }
    EXPECT_FALSE(cache.addSpriteFramesWithFile("absent.plist"));
}

// Without SpriteTest's override, atlases load from the fixture's own resources folder instead of a
// temporary one.
class ResourceAtlasTest : public EngineFixture {};

TEST_F(ResourceAtlasTest, TheStartBoardAtlasesHoldFiveFramesEach) {
    const std::filesystem::path root = VANTREL_TEST_RESOURCES;
    const char* sets[][2] = {
        {"hstart1.plist", "fstart"}, {"hstart2.plist", "nstart"}, {"hstart3.plist", "rstart"}};
    for (const auto& set : sets) {
        // GTEST_SKIP returns from the whole test, so the first absent atlas ends it and later sets
        // are not looked at.
        if (!std::filesystem::exists(root / set[0]))
            GTEST_SKIP() << "no " << set[0] << " yet";
        ASSERT_TRUE(director().spriteFrameCache().addSpriteFramesWithFile(set[0])) << set[0];
        // The names run from 1, for example fstart1.png to fstart5.png for the first set.
        for (int i = 1; i <= 5; ++i) {
            auto f = director().spriteFrameCache().spriteFrameByName(set[1] + std::to_string(i) +
                                                                     ".png");
            ASSERT_TRUE(f) << set[1] << i;
            EXPECT_TRUE(f->texture) << set[1] << i;
            // The frame's right edge may touch the texture's width but not pass it.
            EXPECT_LE(f->rect.maxX(), float(f->texture->pixelWidth()));
        }
    }
}

}  // namespace
