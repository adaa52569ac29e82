#pragma once
// The sound output, on SDL2_mixer: one music track at a time and short effects mixed over it.
// Opening looks for a sound driver that works; without one the device stays closed, says so
// in one line, and every call does nothing (the game runs silent).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/sdl_handles.h"

namespace platform {

class AudioDevice {
public:
    /// Opens the sound output: the driver SDL_AUDIODRIVER names (SDL's dummy driver when
    /// headless), else the first of SDL's drivers that opens. Drivers that talk to sound
    /// hardware are tried only when the machine has a sound card, because the sound library
    /// under them prints its own errors for a card that is not there.
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return open_; }

    /// Plays the file from its start at the music volume, looped forever or once; a file that
    /// does not load plays silence.
    void playMusic(const std::filesystem::path& file, bool loop);
    void stopMusic();
    /// 0 to 1 (clamped), for the track playing and the next ones.
    void setMusicVolume(float volume);

    /// Plays the file once over whatever plays. Loaded on first use and kept; a file that
    /// fails to load is remembered as silence, so the disk is asked once.
    void playEffect(const std::filesystem::path& file);
    /// Loads the file into the cache playEffect plays from, without playing it.
    void loadEffect(const std::filesystem::path& file);
    /// 0 to 1 (clamped); applies to effects playing now and later.
    void setEffectsVolume(float volume);
    /// Drops the kept effects that are not playing now.
    void purgeUnusedEffects();

    /// The drivers to try, in order, out of SDL's list: never the ones SDL uses only on
    /// demand (disk, dummy), and the ones that need sound hardware only when there is some.
    static std::vector<std::string> driversToTry(const std::vector<std::string>& available,
                                                 bool soundHardware);

    /// Whether ALSA has something to open: a card, or a configuration of its own that may
    /// route the default device elsewhere.
    static bool hasSoundHardware();

private:
    /// Starts SDL's audio with the named driver (empty: SDL's own choice) and opens the mixer
    /// on it; false, with everything undone, when either fails.
    bool openWith(const std::string& driver);
    /// The cached effect of the file, loaded on first ask; null when it cannot be loaded.
    Mix_Chunk* effect(const std::filesystem::path& file);

    bool open_ = false;
    bool audioSubsystem_ = false;  // this device started SDL's audio
    MusicPtr track_;
    float musicVolume_ = 1;
    std::map<std::filesystem::path, ChunkPtr> effects_;
};

}  // namespace platform
