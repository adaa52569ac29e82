/*
 * Plays one music track and overlapping effects through SDL_mixer, and stays silent when no driver
 * opens. The constructor tries drivers until openWith succeeds, and from then on open_ decides
 * whether the public calls reach the mixer. Files pass soundFileUsable before they are decoded,
 * and loaded effects are kept by path in effects_, where a null entry marks a file that failed.
 */
#include "platform/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/files.h"

namespace platform {

namespace {

// Ours are well under a megabyte; a file far bigger is not a sound of ours, and would be read
// (an effect decoded) whole.
constexpr std::size_t kMaxSoundBytes = 32u << 20;

/// A regular file within the limit (a FIFO would hang the decoder); else it plays silence.
bool soundFileUsable(const std::filesystem::path& path) {
    return resourceFileUsable(path, kMaxSoundBytes, "sound");
}

// Clamping comes before scaling, so the result stays within 0 and MIX_MAX_VOLUME (128): 0.3 gives
// 38.4, rounded to 38, and 1.5 gives 128.
int mixerVolume(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

bool AudioDevice::hasSoundHardware() {
    std::error_code ec;
    // With ec passed, a missing /dev/snd gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        // ALSA names a card's playback and capture nodes this way (pcmC0D0p); other nodes such as
        // timer can exist without a card.
        if (entry.path().filename().string().starts_with("pcmC"))
            return true;
    }
    if (std::filesystem::exists("/etc/asound.conf", ec))
        return true;
    if (const char* home = std::getenv("HOME"))
        return std::filesystem::exists(std::filesystem::path(home) / ".asoundrc", ec);
    return false;
}

// Keeps SDL's order: pulseaudio, alsa, dummy gives only pulseaudio without sound hardware, and
// pulseaudio, alsa with it.
std::vector<std::string> AudioDevice::driversToTry(const std::vector<std::string>& available,
                                                   bool soundHardware) {
    std::vector<std::string> drivers;
    for (const std::string& name : available) {
        if (name == "disk" || name == "dummy")
            continue;
        // Both end up in ALSA on Linux, which prints several lines of its own when it finds
        // no card.
        if (!soundHardware && (name == "alsa" || name == "sndio"))
            continue;
        drivers.push_back(name);
    }
    return drivers;
}

AudioDevice::AudioDevice() {
    const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    // A driver asked for by name is tried alone, with no fallback to the others.
    if (asked != nullptr && *asked != '\0') {
        if (!openWith(""))
            std::fprintf(stderr,
                         "vantrel: the sound driver \"%s\" did not open (%s); the game "
                         "runs silent\n",
                         asked, SDL_GetError());
        return;
    }
    std::vector<std::string> available;
    available.reserve(static_cast<std::size_t>(std::max(0, SDL_GetNumAudioDrivers())));
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        available.emplace_back(SDL_GetAudioDriver(i));
    for (const std::string& driver : driversToTry(available, hasSoundHardware())) {
        if (openWith(driver))
            return;
    }
    std::fprintf(stderr, "vantrel: no sound device; the game runs silent\n");
}

bool AudioDevice::openWith(const std::string& driver) {
    // The hint picks the driver for this start only; an empty name leaves SDL's choice.
    if (!driver.empty())
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    audioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The init above has read the hint by now; resetting it on failure too keeps it from leaking
    // into later starts.
    if (!driver.empty())
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!audioSubsystem_)
        return false;
    open_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    if (!open_) {
        // SDL counts subsystem starts, so without this quit the next driver's init would only
        // raise the count and keep the current driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    return true;
}

AudioDevice::~AudioDevice() {
    if (open_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    // Released by hand while the mixer is still open; left to the members' own destruction, they
    // would be freed after Mix_CloseAudio.
    track_.reset();
    effects_.clear();
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::playMusic(const std::filesystem::path& file, bool loop) {
    if (!open_)
        return;
    // The old track goes first, so a new file that fails to load leaves silence, not the previous
    // music.
    Mix_HaltMusic();
    track_.reset();
    if (soundFileUsable(file))
        track_.reset(Mix_LoadMUS(file.string().c_str()));
    if (!track_)
        return;
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    Mix_PlayMusic(track_.get(), loop ? -1 : 1);
}

void AudioDevice::stopMusic() {
    if (open_)
        Mix_HaltMusic();
}

void AudioDevice::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (open_)
        Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// The map keeps ownership: the pointer is good until purgeUnusedEffects or the destructor drops
// the entry.
Mix_Chunk* AudioDevice::effect(const std::filesystem::path& file) {
    auto it = effects_.find(file);
    if (it == effects_.end()) {
        ChunkPtr chunk;
        if (soundFileUsable(file))
            chunk.reset(Mix_LoadWAV(file.string().c_str()));
        it = effects_.emplace(file, std::move(chunk)).first;
    }
    return it->second.get();
}

void AudioDevice::playEffect(const std::filesystem::path& file) {
    if (!open_)
        return;
    // Channel -1 means the first free one; when all are busy the effect is not heard.
    if (Mix_Chunk* chunk = effect(file))
        Mix_PlayChannel(-1, chunk, 0);
}

void AudioDevice::loadEffect(const std::filesystem::path& file) {
    if (open_)
        effect(file);
}

void AudioDevice::setEffectsVolume(float volume) {
    // Channel volumes: they apply to what plays now and to every later effect.
    if (open_)
        Mix_Volume(-1, mixerVolume(volume));
}

void AudioDevice::purgeUnusedEffects() {
    if (!open_) {
        effects_.clear();
        return;
    }
    // Asking for -1 channels changes nothing and returns the current count.
    const int channels = Mix_AllocateChannels(-1);
    std::erase_if(effects_, [channels](const auto& entry) {
        // Forgetting a failure means the next request for that file tries the disk again.
        if (!entry.second)
            return true;
        for (int c = 0; c < channels; ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == entry.second.get())
                return false;
        return true;
    });
}

}  // namespace platform
