/*
 * Finds the listener on an audio player that records effect names, told from other listeners by a
 * dynamic cast, or creates and installs one when asked.
 */
#include "automation/effects_heard.h"

#include <memory>

namespace automation {

EffectsHeard& EffectsHeard::of(engine::AudioPlayer& player) {
    if (auto* heard = dynamic_cast<EffectsHeard*>(player.effectListener().get()))
        return *heard;
    auto heard = std::make_shared<EffectsHeard>();
    player.setEffectListener(heard);
    return *heard;
}

const EffectsHeard* EffectsHeard::find(const engine::AudioPlayer& player) {
    return dynamic_cast<const EffectsHeard*>(player.effectListener().get());
}

}  // namespace automation
