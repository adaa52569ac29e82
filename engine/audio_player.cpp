#include "engine/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/files.h"

namespace engine {

namespace {

// Ours are well under a megabyte; a file far bigger is not a sound of ours, and would be read
// (an effect decoded) whole.
constexpr std::size_t kMaxSoundBytes = 32u << 20;

/// A regular file within the limit (a FIFO would hang the decoder); else it plays silence.
bool soundFileUsable(const std::filesystem::path& path) {
    return platform::resourceFileUsable(path, kMaxSoundBytes, "sound");
}

int mixerVolume(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioPlayer::AudioPlayer(std::filesystem::path root) : root_(std::move(root)) {
    // No sound card is not an error: the game runs silent.
    audioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioSubsystem_)
        return;
    open_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    if (open_)
        Mix_Init(MIX_INIT_MP3);
}

AudioPlayer::~AudioPlayer() {
    if (open_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    track_.reset();
    effects_.clear();
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicPlaying_ = true;
    if (!open_)
        return;
    Mix_HaltMusic();
    track_.reset();
    if (soundFileUsable(root_ / file))
        track_.reset(Mix_LoadMUS((root_ / file).string().c_str()));
    if (!track_)
        return;  // a missing track plays silence
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    Mix_PlayMusic(track_.get(), loop ? -1 : 1);
}

void AudioPlayer::stopBackgroundMusic() {
    musicPlaying_ = false;
    music_.reset();
    if (open_)
        Mix_HaltMusic();
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
    return musicPlaying_;
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_)
        Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void AudioPlayer::playEffect(const std::string& file) {
    effectsPlayed_.push_back(file);
    if (!open_)
        return;
    auto it = effects_.find(file);
    if (it == effects_.end()) {
        // A file that fails to load is remembered as null, so the disk is asked once.
        platform::ChunkPtr chunk;
        if (soundFileUsable(root_ / file))
            chunk.reset(Mix_LoadWAV((root_ / file).string().c_str()));
        it = effects_.emplace(file, std::move(chunk)).first;
    }
    if (!it->second)
        return;
    Mix_PlayChannel(-1, it->second.get(), 0);
}

void AudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Channel volumes: they apply to what plays now and to every later effect.
    if (open_)
        Mix_Volume(-1, mixerVolume(effectsVolume_));
}

void AudioPlayer::purgeUnusedEffects() {
    if (!open_) {
        effects_.clear();
        return;
    }
    const int channels = Mix_AllocateChannels(-1);
    std::erase_if(effects_, [channels](const auto& entry) {
        if (!entry.second)
            return true;
        for (int c = 0; c < channels; ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == entry.second.get())
                return false;
        return true;
    });
}

}  // namespace engine
