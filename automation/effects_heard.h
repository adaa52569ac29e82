#pragma once
// The effects the game asked for, by name, in order: the state dump's "effectsPlayed". The
// list hangs off the director's audio player as its effect listener, and only automation
// attaches it, so a game played by hand keeps no such record.

#include <string>
#include <vector>

#include "engine/audio_player.h"

namespace automation {

class EffectsHeard final : public engine::EffectListener {
public:
    void effectPlayed(const std::string& file) override { names_.push_back(file); }
    const std::vector<std::string>& names() const { return names_; }

    /// The player's list, attached now if it has none yet. The script runner asks for it at
    /// its first frame, before the game can have played anything, so it holds every effect
    /// since launch.
    static EffectsHeard& of(engine::AudioPlayer& player);
    /// The player's list if one is attached, else null.
    static const EffectsHeard* find(const engine::AudioPlayer& player);

private:
    std::vector<std::string> names_;
};

}  // namespace automation
