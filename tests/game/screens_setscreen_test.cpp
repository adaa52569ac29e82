// The settings screen, driven through the real binary: the pictures for every stored
// switch, sound off and on with the music, the volume slider, out-of-range volumes, saving
// on OK, rapid taps and the keyboard.

#include <gtest/gtest.h>

#include <string>

#include "screens_app.h"
#include "screens_fixture.h"
#include "setscreen.h"

namespace {

using namespace screens_test;

// The settings' controls (view points).
constexpr const char* kTapSound = "112 116";
constexpr const char* kTapSoundIcon = "234 116";
constexpr const char* kTapVibration = "139 264";
constexpr const char* kTapVibrationIcon = "276 265";
constexpr const char* kTapOk = "160 328";
constexpr float kSliderY = 188;

std::string openSettings() {
    return openFromMenu(kTapSettings);
}

const Json& soundButton(const Json& d) {
    return viewAt(d, "UIButton", 25, 105, 174, 23);
}
const Json& soundIcon(const Json& d) {
    return viewAt(d, "UIButton", 218, 100, 32, 32);
}
const Json& vibrationButton(const Json& d) {
    return viewAt(d, "UIButton", 25, 250, 229, 29);
}
const Json& vibrationIcon(const Json& d) {
    return viewAt(d, "UIButton", 260, 249, 32, 32);
}
const Json& slider(const Json& d) {
    return viewAt(d, "UISlider", 10, 173.5f, 300, 30);
}

// Sound is on everywhere at once: the store, both pictures, the slider and the music.
void expectSound(const Json& d, bool on, const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(d["scene"].str(), "setscreen");
    EXPECT_EQ(d["store"]["sswitch"].str(), on ? "YES" : "NO");
    EXPECT_EQ(imageOf(soundButton(d)), on ? "sound_on.png" : "sound_off.png");
    EXPECT_EQ(imageOf(soundIcon(d)), on ? "on_icon.png" : "off_icon.png");
    EXPECT_EQ(slider(d)["userInteraction"].boolean(), on);
    EXPECT_EQ(d["audio"]["musicPlaying"].boolean(), on);
}

void expectVibration(const Json& d, bool on, const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(d["store"]["vswitch"].str(), on ? "YES" : "NO");
    EXPECT_EQ(imageOf(vibrationButton(d)), on ? "vibration_on.png" : "vibration_off.png");
    EXPECT_EQ(imageOf(vibrationIcon(d)), on ? "on_icon.png" : "off_icon.png");
}

TEST(SettingsScreen, PicturesFollowTheStoredSwitches) {
    const struct {
        const char* sound;
        const char* vibration;
        const char* soundPicture;
        const char* soundIconPicture;
        const char* vibrationPicture;
        const char* vibrationIconPicture;
        bool sliderUsable;
    } cases[] = {
        {"YES", "YES", "sound_on.png", "on_icon.png", "vibration_on.png", "on_icon.png", true},
        {"YES", "NO", "sound_on.png", "on_icon.png", "vibration_off.png", "off_icon.png", true},
        {"NO", "YES", "sound_off.png", "off_icon.png", "vibration_on.png", "on_icon.png", false},
        {"NO", "NO", "sound_off.png", "off_icon.png", "vibration_off.png", "off_icon.png", false},
        // Neither "YES" nor "NO" (a hand-edited file): blank buttons, a usable slider.
        {"maybe", "YES", "", "", "vibration_on.png", "on_icon.png", true},
        {"YES", "yes", "sound_on.png", "on_icon.png", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sound) + "/" + c.vibration);
        GameDir dir;
        writeStore(dir, StoredSettings::switches(c.sound, c.vibration, "0.3"));
        auto run = runGame(dir, openSettings() + dump("open.json"));
        ASSERT_EQ(run.status, 0) << testgame::describe(run);
        const Json d = dir.dump("open.json");
        ASSERT_EQ(d["scene"].str(), "setscreen");
        EXPECT_EQ(imageOf(soundButton(d)), c.soundPicture);
        EXPECT_EQ(imageOf(soundIcon(d)), c.soundIconPicture);
        EXPECT_EQ(imageOf(vibrationButton(d)), c.vibrationPicture);
        EXPECT_EQ(imageOf(vibrationIcon(d)), c.vibrationIconPicture);
        // The slider shows the stored volume whether or not it can be moved.
        EXPECT_EQ(slider(d)["userInteraction"].boolean(), c.sliderUsable);
        EXPECT_NEAR(slider(d)["value"].number(), 0.3, 1e-6);
    }
}

TEST(SettingsScreen, SoundOffStopsTheMusicAndLocksTheSliderAndOnRestartsItAtTheVolume) {
    GameDir dir;
    writeStore(dir, StoredSettings::switches("YES", "YES", "0.3"));
    // Off by the wide button, a drag on the locked slider, on again by the icon.
    auto run = runGame(dir, openSettings() + tap(kTapSound) + dump("off.json") +
                                "after 0.1 down 106 188\nafter 0.1 move 250 188\n"
                                "after 0.1 up 250 188\n" +
                                dump("dragged.json") + tap(kTapSoundIcon) + dump("on.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);

    const Json off = dir.dump("off.json");
    expectSound(off, false, "off");
    EXPECT_TRUE(off["audio"]["music"].isNull());

    const Json dragged = dir.dump("dragged.json");
    EXPECT_NEAR(dragged["store"]["slidevalue"].number(), 0.3, 1e-6);
    EXPECT_NEAR(slider(dragged)["value"].number(), 0.3, 1e-6);

    const Json on = dir.dump("on.json");
    expectSound(on, true, "on");
    EXPECT_EQ(on["audio"]["music"].str(), "game+menu.mp3");
    EXPECT_NEAR(on["audio"]["musicVolume"].number(), 0.3, 1e-6);
}

TEST(SettingsScreen, EitherButtonOfAPairTogglesVibration) {
    GameDir dir;
    auto run = runGame(dir, openSettings() + tap(kTapVibrationIcon) + dump("off.json") +
                                tap(kTapVibration) + dump("on.json") + tap(kTapVibration) +
                                dump("offAgain.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    expectVibration(dir.dump("off.json"), false, "icon");
    expectVibration(dir.dump("on.json"), true, "wide button");
    expectVibration(dir.dump("offAgain.json"), false, "wide button again");
    // Switching vibration on does not vibrate.
    EXPECT_EQ(dir.dump("on.json")["vibrations"].number(), 0);
}

TEST(SettingsScreen, DraggingTheSliderSetsTheVolumeWhileItMoves) {
    GameDir dir;
    const float thumbX = 160;  // the thumb's centre at 0.5
    auto point = [](float x) { return std::to_string(x) + " " + std::to_string(kSliderY); };
    auto run =
        runGame(dir, openSettings() + "after 0.1 down " + point(thumbX) + "\nafter 0.1 move " +
                         point(thumbX + 70) + "\n" + dump("moving.json") + "after 0.1 move " +
                         point(-40) + "\nafter 0.1 up " + point(-40) + "\n" +
                         dump("released.json") + tap(kTapOk) + dump("menu.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);

    // While the thumb is still held the store and the music already follow it.
    const Json moving = dir.dump("moving.json");
    const double value = moving["store"]["slidevalue"].number();
    EXPECT_GT(value, 0.6);
    EXPECT_LT(value, 1.0);
    EXPECT_NEAR(slider(moving)["value"].number(), value, 1e-6);
    EXPECT_NEAR(moving["audio"]["musicVolume"].number(), value, 1e-6);

    const Json released = dir.dump("released.json");
    EXPECT_EQ(released["store"]["slidevalue"].number(), 0);
    EXPECT_EQ(released["audio"]["musicVolume"].number(), 0);
    // The effects volume is the race's business.
    EXPECT_EQ(released["audio"]["effectsVolume"].number(),
              moving["audio"]["effectsVolume"].number());

    expectBackOnMenu(dir.dump("menu.json"));
    EXPECT_EQ(savedString(dir, "slide"), "0.000000");
}

TEST(SettingsScreen, AVolumeOutsideTheRangeShowsClampedAndIsKeptUnlessMoved) {
    GameDir dir;
    writeStore(dir, StoredSettings::switches("YES", "YES", "1.7"));
    auto run = runGame(dir, openSettings() + dump("open.json") + tap(kTapVibration) + tap(kTapOk) +
                                dump("menu.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const Json open = dir.dump("open.json");
    EXPECT_EQ(slider(open)["value"].number(), 1);
    EXPECT_NEAR(open["store"]["slidevalue"].number(), 1.7, 1e-6);
    // OK saved the vibration change and the volume as it was stored.
    expectBackOnMenu(dir.dump("menu.json"));
    EXPECT_EQ(savedString(dir, "vivrate"), "NO");
    EXPECT_EQ(savedString(dir, "slide"), "1.700000");
}

TEST(SettingsScreen, OkSavesEveryChangeAtOnceAndLeavesNothingBehind) {
    GameDir dir;
    // The run ends without the terminate event: only OK's own save reaches the file.
    auto run = runGame(dir, openSettings() + tap(kTapSoundIcon) + tap(kTapVibration) + tap(kTapOk) +
                                dump("menu.json") + "after 0 kill\n");
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    const Json menu = dir.dump("menu.json");
    expectBackOnMenu(menu);
    EXPECT_EQ(menu["store"]["sswitch"].str(), "NO");
    EXPECT_FALSE(menu["audio"]["musicPlaying"].boolean());
    EXPECT_EQ(savedString(dir, "sound"), "NO");
    EXPECT_EQ(savedString(dir, "vivrate"), "NO");
    EXPECT_EQ(savedString(dir, "slide"), "0.500000");
}

TEST(SettingsScreen, AnUnknownSwitchIsSwitchedOnByItsFirstTap) {
    GameDir dir;
    writeStore(dir, StoredSettings::switches("maybe", "sometimes"));
    auto run = runGame(dir, openSettings() + dump("open.json") + tap(kTapSoundIcon) +
                                tap(kTapVibrationIcon) + dump("tapped.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    // The launch took "maybe" for off: no music until the tap.
    EXPECT_FALSE(dir.dump("open.json")["audio"]["musicPlaying"].boolean());
    const Json tapped = dir.dump("tapped.json");
    expectSound(tapped, true, "sound");
    expectVibration(tapped, true, "vibration");
    EXPECT_NEAR(tapped["audio"]["musicVolume"].number(), 0.5, 1e-6);
}

TEST(SettingsScreen, SeveralTapsInOneFrameLeaveThePicturesTheStoreAndTheMusicAgreeing) {
    GameDir dir;
    const std::string same = std::string("after 0 tap ");
    auto run = runGame(dir, openSettings() + tap(kTapSound) + same + kTapSoundIcon + "\n" +
                                dump("twice.json") + tap(kTapSound) + same + kTapSound + "\n" +
                                same + kTapSoundIcon + "\n" + same + kTapVibration + "\n" + same +
                                kTapVibrationIcon + "\n" + dump("more.json") + tap(kTapOk) + same +
                                kTapOk + "\nafter 0 key Escape\n" + dump("menu.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    expectSound(dir.dump("twice.json"), true, "two taps");
    const Json more = dir.dump("more.json");
    expectSound(more, false, "three taps");
    expectVibration(more, true, "two taps");
    const Json menu = dir.dump("menu.json");
    expectBackOnMenu(menu);
    EXPECT_EQ(savedString(dir, "sound"), "NO");
}

TEST(SettingsScreen, KeyboardAloneSwitchesMovesTheVolumeAndLeaves) {
    GameDir dir;
    // The ring in reading order: the sound button, its icon, the slider. Return presses the
    // focused button; Right on the focused slider raises the volume; Escape is OK.
    auto run = runGame(dir, openSettings() + "after 0.1 key Right\nafter 0.1 key Return\n" +
                                dump("off.json") + "after 0.1 key Return\n" + dump("on.json") +
                                "after 0.1 key Right\nafter 0.1 key Right\nafter 0.1 key Right\n" +
                                dump("louder.json") + "after 0.1 key Escape\n" + dump("menu.json"));
    ASSERT_EQ(run.status, 0) << testgame::describe(run);
    expectSound(dir.dump("off.json"), false, "Return on the sound button");
    expectSound(dir.dump("on.json"), true, "Return again");
    const Json louder = dir.dump("louder.json");
    const double volume = louder["store"]["slidevalue"].number();
    EXPECT_GT(volume, 0.5);
    EXPECT_NEAR(louder["audio"]["musicVolume"].number(), volume, 1e-6);
    expectBackOnMenu(dir.dump("menu.json"));
    EXPECT_EQ(savedString(dir, "slide"), std::to_string(volume));
}

// Whether the music plays while the switch is off cannot be set up through the screens, so
// this runs in the test's own process.
using SettingsScreenInProcess = screens_test::LaunchedGame;

TEST_F(SettingsScreenInProcess, SoundOnStartsTheTrackOnlyWhenItIsNotPlaying) {
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        engine::AudioPlayer& audio = director().audioPlayer();
        audio.stopBackgroundMusic();
        if (playing) {
            audio.playBackgroundMusic("game+menu.mp3", true);
        }
        audio.setBackgroundMusicVolume(0.9f);
        app()->setSswitch("NO");
        app()->setSlidevalue(0.2f);
        show(setscreen::scene());

        tap(234, 116);  // the sound icon
        EXPECT_EQ(app()->sswitch(), "YES");
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        EXPECT_EQ(audio.backgroundMusic(), "game+menu.mp3");
        // A track that was playing keeps going as it was; a stopped one starts at the volume.
        EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), playing ? 0.9f : 0.2f);
    }
}

}  // namespace
