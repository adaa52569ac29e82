// Everything the game loads from its resources folder is there, decodes, and is big enough for
// the place the game shows it in: the engine's sprites are cut from their images with a source
// rectangle at the origin, so an image smaller than that rectangle leaves the sprite short; a
// native view's picture smaller than its frame is blown up. The lists below are the game's own:
// every sprite image with its source rectangle, every picture with the frame it is shown in,
// the three start-light atlases with their frames, and the music and the two effects.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "platform/fonts.h"
#include "platform/sdl_handles.h"
#include "support/engine_fixture.h"
#include "views/core_headless_app.h"
#include "views/ui_image.h"

namespace {

/// An image and the smallest size that covers the rectangle or frame the game shows it in.
struct ImageUse {
    std::string name;
    float width;
    float height;
};

std::vector<ImageUse> numbered(const char* pattern, int first, int last, float w, float h) {
    std::vector<ImageUse> out;
    for (int n = first; n <= last; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, n);
        out.push_back({name, w, h});
    }
    return out;
}

/// Sprites of the race and the menu: image and source rectangle (all start at 0, 0).
std::vector<ImageUse> engineImages() {
    std::vector<ImageUse> images = {
        {"road.png", 224, 460},
        {"road_side_land_left.png", 48, 450},
        {"road_side_land_right.png", 48, 450},
        {"navigation_bar.png", 320, 30},
        {"tyre.png", 45, 45},
        {"road_stroke_2.png", 10, 50},
        {"shield_car3.png", 50, 85},  // shielded cars, by colour red, green, yellow
        {"shield_car2.png", 50, 85},
        {"shield_car(extra).png", 50, 85},
        {"dotlight_three.png", 48, 13},
        {"dotlight_two.png", 48, 13},
        {"dotlight_one.png", 48, 13},
        {"dotlight_blank.png", 48, 13},
        {"fuel_icon.png", 45, 45},
        {"bullet_icon.png", 46, 46},
        {"shield_icon.png", 45, 45},
        {"bullet_from_car.png", 8, 20},
        {"start_img.png", 179, 51},
        {"menu_blank.png", 320, 480},  // the main menu's background sprite
    };
    for (auto list : {numbered("car%d.png", 1, 11, 40, 75),    // player's car and the traffic
                      numbered("b-%d.png", 1, 5, 66, 26),      // bullet gauge
                      numbered("car_%d.png", 1, 20, 95, 22)})  // fuel gauge
        images.insert(images.end(), list.begin(), list.end());
    return images;
}

/// Pictures of the native views: image and the frame it fills.
std::vector<ImageUse> viewImages() {
    return {
        // main menu buttons, normal and highlighted
        {"play_button.png", 215, 53},
        {"play_hover.png", 215, 53},
        {"choosecar.png", 215, 53},
        {"choosecar_hover.png", 215, 53},
        {"settings.png", 215, 53},
        {"settings_hover.png", 215, 53},
        {"howtoplay.png", 215, 53},
        {"howtoplay_active.png", 215, 53},
        {"aboutus.png", 215, 53},
        {"aboutus_active.png", 215, 53},
        // car selection
        {"menu_blank.png", 320, 480},
        {"car_stage.png", 300, 190},
        {"ok_button.png", 74, 27},
        {"Red_car.png", 190, 140},
        {"Green_car.png", 190, 140},
        {"Yellow_car.png", 190, 140},
        {"previous.png", 40, 40},
        {"next.png", 40, 40},
        // settings
        {"setting_bg.png", 320, 480},
        {"sound_on.png", 174, 23},
        {"sound_off.png", 174, 23},
        {"vibration_on.png", 229, 29},
        {"vibration_off.png", 229, 29},
        {"on_icon.png", 32, 32},
        {"off_icon.png", 32, 32},
        // the slider's minimum track keeps a 10-point left cap and stretches the column after it
        {"volumebar_red1.png", 11, 1},
        // the thumb is shown at its own size, inside the slider's 30-point height
        {"sound_slider_indicator.png", 1, 1},
        // score board
        {"socrebg4.png", 320, 480},
        // how to play and about
        {"help_bg.png", 320, 480},
        {"11th-com.png", 320, 40},
        {"help_text.png", 320, 700},
        {"about-us.png", 320, 40},
        {"concep.png", 320, 490},
    };
}

std::filesystem::path resources() {
    return VANTREL_TEST_RESOURCES;
}

class EngineImages : public vantrel::test::EngineFixture {};

TEST_F(EngineImages, EverySpriteImageDecodesAndCoversItsSourceRectangle) {
    engine::TextureCache& cache = director().textureCache();
    for (const ImageUse& use : engineImages()) {
        SCOPED_TRACE(use.name);
        EXPECT_TRUE(std::filesystem::is_regular_file(resources() / use.name));
        const auto texture = cache.addImage(use.name);
        ASSERT_TRUE(texture) << "does not decode";
        EXPECT_GE(texture->pointSize().width, use.width);
        EXPECT_GE(texture->pointSize().height, use.height);
    }
}

/// Atlas, the frame-name pattern and the image its frames are cut from.
struct Atlas {
    const char* plist;
    const char* pattern;
};

TEST_F(EngineImages, StartLightAtlasesHoldFiveEqualFramesInsideTheirImages) {
    engine::SpriteFrameCache& frames = director().spriteFrameCache();
    const Atlas atlases[] = {{"hstart1.plist", "fstart%d.png"},
                             {"hstart2.plist", "nstart%d.png"},
                             {"hstart3.plist", "rstart%d.png"}};
    for (const Atlas& atlas : atlases) {
        SCOPED_TRACE(atlas.plist);
        ASSERT_TRUE(frames.addSpriteFramesWithFile(atlas.plist));
        std::shared_ptr<engine::SpriteFrame> first;
        for (int n = 1; n <= 5; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, atlas.pattern, n);
            SCOPED_TRACE(name);
            const auto frame = frames.spriteFrameByName(name);
            ASSERT_TRUE(frame) << "frame missing";
            ASSERT_TRUE(frame->texture) << frame->textureName << " does not decode";
            EXPECT_GT(frame->rect.size.width, 0);
            EXPECT_GT(frame->rect.size.height, 0);
            EXPECT_GE(frame->rect.origin.x, 0);
            EXPECT_GE(frame->rect.origin.y, 0);
            EXPECT_LE(frame->rect.origin.x + frame->rect.size.width,
                      float(frame->texture->pixelWidth()));
            EXPECT_LE(frame->rect.origin.y + frame->rect.size.height,
                      float(frame->texture->pixelHeight()));
            // The animation swaps frames on one sprite: a frame of another size would make
            // the board jump.
            if (!first)
                first = frame;
            EXPECT_EQ(frame->rect.size.width, first->rect.size.width);
            EXPECT_EQ(frame->rect.size.height, first->rect.size.height);
        }
    }
    EXPECT_EQ(frames.count(), 15u);
}

class ViewImages : public views_test::HeadlessApp {};

TEST_F(ViewImages, EveryNamedImageDecodesAndFillsItsFrame) {
    for (const ImageUse& use : viewImages()) {
        SCOPED_TRACE(use.name);
        const auto image = views::UIImage::imageNamed(use.name);
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->texture()) << "missing or does not decode";
        EXPECT_GE(image->size().width, use.width);
        EXPECT_GE(image->size().height, use.height);
    }
    // The thumb must fit the slider's height, or it is cut at the slider's edges.
    const auto thumb = views::UIImage::imageNamed("sound_slider_indicator.png");
    EXPECT_LE(thumb->size().height, 30);
}

// Larger windows draw every picture from its @2x or @4x file: each must be there, exactly two
// or four times its picture's size (a variant of another size is ignored, and the picture
// would be drawn soft), so the same atlas rectangles and source rectangles cut it.
TEST(ImageVariants, EveryPictureHasItsSharperVariantsAtExactlyTwiceAndFourTimesItsSize) {
    std::vector<std::string> names = {"Default.png", "hstart1.png", "hstart2.png", "hstart3.png"};
    for (const auto& list : {engineImages(), viewImages()})
        for (const ImageUse& use : list) names.push_back(use.name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        platform::SurfacePtr base(IMG_Load((resources() / name).c_str()));
        ASSERT_TRUE(base);
        for (const int k : {2, 4}) {
            const std::string variant =
                name.substr(0, name.size() - 4) + "@" + std::to_string(k) + "x.png";
            platform::SurfacePtr sharper(IMG_Load((resources() / variant).c_str()));
            ASSERT_TRUE(sharper) << variant << " missing or does not decode";
            EXPECT_EQ(sharper->w, base->w * k) << variant;
            EXPECT_EQ(sharper->h, base->h * k) << variant;
        }
    }
    // The launch picture fills the screen.
    platform::SurfacePtr launch(IMG_Load((resources() / "Default.png").c_str()));
    EXPECT_EQ(launch->w, 320);
    EXPECT_EQ(launch->h, 480);
}

/// SDL's audio and the mixer for one test, on SDL's dummy driver (no sound card needed).
class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        // The test environment names the dummy driver too, but it must not depend on that.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
        opened_ = true;
    }
    void TearDown() override {
        if (opened_)
            Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    /// Seconds of sound in a decoded effect, at the mixer's output format.
    static double seconds(const Mix_Chunk& chunk) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0)
            return 0;
        const int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
        return double(chunk.alen) / (double(bytesPerFrame) * frequency);
    }

    bool opened_ = false;
};

TEST_F(Sounds, EffectsDecodeToShortSounds) {
    struct Effect {
        const char* name;
        double shortest, longest;  // seconds
    };
    // The beep marks a collected pick-up; the crash sound must end before the next crash can.
    for (const Effect& e : {Effect{"beep.mp3", 0.05, 1.0}, Effect{"Car_Crash_3.mp3", 0.3, 3.0}}) {
        SCOPED_TRACE(e.name);
        platform::ChunkPtr chunk(Mix_LoadWAV((resources() / e.name).string().c_str()));
        ASSERT_TRUE(chunk) << Mix_GetError();
        EXPECT_GE(seconds(*chunk), e.shortest);
        EXPECT_LE(seconds(*chunk), e.longest);
    }
}

TEST_F(Sounds, BackgroundTrackDecodesAsMp3MusicLongEnoughToLoop) {
    platform::MusicPtr music(Mix_LoadMUS((resources() / "game+menu.mp3").string().c_str()));
    ASSERT_TRUE(music) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music.get()), MUS_MP3);
    const double duration = Mix_MusicDuration(music.get());
    EXPECT_GE(duration, 15.0);
    EXPECT_LE(duration, 120.0);
}

// The fonts are not in the resources folder but installed: each name the game asks for must
// come out as an installed file of a chosen family, not fontconfig's last-resort DejaVu.
TEST(InstalledFonts, EveryGameFontResolvesToAnInstalledFileOtherThanTheFallback) {
    platform::FontLibrary fonts;
    for (const char* name : {"Helvetica", "TrebuchetMS-Bold", "Marker Felt", "Helvetica-Bold"}) {
        SCOPED_TRACE(name);
        const auto file = fonts.resolve(name);
        ASSERT_TRUE(file);
        EXPECT_TRUE(std::filesystem::is_regular_file(file->path)) << file->path;
        EXPECT_EQ(file->family.find("DejaVu"), std::string::npos) << file->family;
        EXPECT_EQ(file->path.find("DejaVu"), std::string::npos) << file->path;
    }
}

}  // namespace
