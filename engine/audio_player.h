#pragma once
// The game's audio: one looping background track and short effects, played on the
// platform's sound output. When no sound device opens the player stays silent but keeps every
// state (which track, playing or not, volumes), so the game behaves the same.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_device.h"

namespace engine {

/// Told of every effect the game asks for, whether or not a device plays it.
class EffectListener {
public:
    virtual ~EffectListener() = default;
    virtual void effectPlayed(const std::string& file) = 0;
};

class AudioPlayer {
public:
    /// Opens the default sound device (SDL's dummy driver when headless).
    explicit AudioPlayer(std::filesystem::path root);
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Plays the track from its start (looped forever when loop is true).
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    /// True from playBackgroundMusic until stopBackgroundMusic, as the game asked, also with
    /// no audio device or a missing file (the player then plays silence).
    bool isBackgroundMusicPlaying() const;
    /// 0 to 1 (clamped).
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }
    /// The track last played and not stopped, or nullopt.
    const std::optional<std::string>& backgroundMusic() const { return music_; }

    void playEffect(const std::string& file);
    /// Decodes the effect now, so that its first play costs its frame nothing.
    void loadEffect(const std::string& file) { device_.loadEffect(root_ / file); }
    /// 0 to 1 (clamped); applies to effects playing now and later.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    /// While set, every effect asked for is also reported to it (the state dump lists them
    /// this way); the player itself keeps no record.
    void setEffectListener(std::shared_ptr<EffectListener> listener) {
        listener_ = std::move(listener);
    }
    const std::shared_ptr<EffectListener>& effectListener() const { return listener_; }

    bool deviceOpen() const { return device_.isOpen(); }
    /// Drops cached effects no longer playing (memory warning).
    void purgeUnusedEffects();

private:
    std::filesystem::path root_;
    platform::AudioDevice device_;
    std::optional<std::string> music_;
    bool musicPlaying_ = false;  // what was asked, for when there is no device
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::shared_ptr<EffectListener> listener_;
};

}  // namespace engine
