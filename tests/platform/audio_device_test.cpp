// Choosing the sound driver: what SDL_AUDIODRIVER names, else the first driver that opens,
// and never a driver whose sound library prints its own errors on a machine without a card.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio_device.h"

namespace {

using Drivers = std::vector<std::string>;

TEST(AudioDevice, DriversToTryLeaveOutDemandOnlyOnesAndHardwareOnesWithoutACard) {
    const Drivers debian = {"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};
    const struct {
        bool hardware;
        Drivers expected;
    } cases[] = {
        {true, {"pulseaudio", "alsa", "sndio", "pipewire", "dsp"}},
        // ALSA (sndio goes through it too) prints eight lines for a card that is not there.
        {false, {"pulseaudio", "pipewire", "dsp"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::AudioDevice::driversToTry(debian, c.hardware), c.expected)
            << "hardware " << c.hardware;
    EXPECT_EQ(platform::AudioDevice::driversToTry({"emscripten"}, false), Drivers{"emscripten"});
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Start {
    const char* driver;  // SDL_AUDIODRIVER; null: unset, the game's own choice
    bool opens;
};

TEST(AudioDevice, OpensTheNamedDriverOrSaysInOneLineThatTheGameRunsSilent) {
    const Start starts[] = {{"dummy", true}, {"none", false}, {nullptr, false}};
    for (const Start& start : starts) {
        if (start.driver != nullptr) {
            setenv("SDL_AUDIODRIVER", start.driver, 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        ::testing::internal::CaptureStderr();
        bool open = false;
        {
            platform::AudioDevice device;
            open = device.isOpen();
            device.playMusic(VANTREL_TEST_RESOURCES "/game+menu.mp3", true);
            device.playEffect(VANTREL_TEST_RESOURCES "/beep.mp3");
            device.playEffect(VANTREL_TEST_RESOURCES "/no-such-sound.mp3");
            device.purgeUnusedEffects();
        }
        const std::vector<std::string> said = linesOf(::testing::internal::GetCapturedStderr());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string name = start.driver ? start.driver : "(unset)";
        if (start.driver == nullptr && open)
            continue;  // this machine has a sound server or card: nothing to check
        if (start.driver == nullptr && platform::AudioDevice::hasSoundHardware())
            continue;  // a card that did not open: ALSA has its say
        EXPECT_EQ(open, start.opens) << name;
        if (open) {
            EXPECT_TRUE(said.empty()) << name << ": " << said.front();
        } else {
            ASSERT_EQ(said.size(), 1u) << name << ": everything said about sound is one line";
            EXPECT_NE(said[0].find("runs silent"), std::string::npos) << said[0];
        }
    }
}

}  // namespace
