/*
 * Turns sound requests into calls on device_, resolving file names against root_ and keeping its
 * own record of the music state and volumes.
 */
#include "engine/audio_player.h"

#include <algorithm>

namespace engine {

AudioPlayer::AudioPlayer(std::filesystem::path root) : root_(std::move(root)) {}

void AudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicPlaying_ = true;
    // By the path join's rules, an absolute file replaces root_.
    device_.playMusic(root_ / file, loop);
}

void AudioPlayer::stopBackgroundMusic() {
    musicPlaying_ = false;
    music_.reset();
    device_.stopMusic();
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
    // Answers from the last play or stop request; the device is not asked.
    return musicPlaying_;
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    // Kept within 0 to 1: 1.5 becomes 1.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_.setMusicVolume(musicVolume_);
}

void AudioPlayer::playEffect(const std::string& file) {
    // The listener is optional and hears the name without root_, before the device gets the call.
    if (listener_)
        listener_->effectPlayed(file);
    device_.playEffect(root_ / file);
}

void AudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_.setEffectsVolume(effectsVolume_);
}

void AudioPlayer::purgeUnusedEffects() {
    device_.purgeUnusedEffects();
}

}  // namespace engine
