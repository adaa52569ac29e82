// The audio player keeps what the game asked for whether or not a device plays it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio_player.h"

namespace {

class AudioPlayerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // "dummy" opens a device that plays into nothing; "none" opens no device at all.
        setenv("SDL_AUDIODRIVER", GetParam(), 1);
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

/// The names the player reports, as the state dump's list keeps them.
struct Heard final : engine::EffectListener {
    std::vector<std::string> names;
    void effectPlayed(const std::string& file) override { names.push_back(file); }
};

TEST_P(AudioPlayerTest, RecordsTrackVolumesAndEffects) {
    engine::AudioPlayer player(VANTREL_TEST_RESOURCES);
    player.playEffect("unheard.mp3");  // no listener yet: nobody keeps it
    auto heard = std::make_shared<Heard>();
    player.setEffectListener(heard);
    EXPECT_EQ(player.deviceOpen(), std::string(GetParam()) == "dummy");
    EXPECT_FALSE(player.isBackgroundMusicPlaying());
    EXPECT_FALSE(player.backgroundMusic().has_value());

    player.playBackgroundMusic("game+menu.mp3", true);
    player.setBackgroundMusicVolume(0.25f);
    EXPECT_TRUE(player.isBackgroundMusicPlaying());
    EXPECT_EQ(player.backgroundMusic(), "game+menu.mp3");
    EXPECT_FLOAT_EQ(player.backgroundMusicVolume(), 0.25f);

    player.playEffect("beep.mp3");
    player.playEffect("Car_Crash_3.mp3");
    player.playEffect("no-such-sound.mp3");  // silent, still asked for
    player.playEffect("beep.mp3");
    player.setEffectsVolume(1.5f);
    EXPECT_FLOAT_EQ(player.effectsVolume(), 1.0f);
    player.setBackgroundMusicVolume(-1);
    EXPECT_FLOAT_EQ(player.backgroundMusicVolume(), 0.0f);
    EXPECT_EQ(heard->names, (std::vector<std::string>{"beep.mp3", "Car_Crash_3.mp3",
                                                      "no-such-sound.mp3", "beep.mp3"}));
    player.purgeUnusedEffects();

    player.stopBackgroundMusic();
    EXPECT_FALSE(player.isBackgroundMusicPlaying());
    EXPECT_FALSE(player.backgroundMusic().has_value());

    // A missing track is silence, but the game sees it as playing until stopped.
    player.playBackgroundMusic("missing.mp3", true);
    EXPECT_TRUE(player.isBackgroundMusicPlaying());
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioPlayerTest, ::testing::Values("dummy", "none"));

}  // namespace
