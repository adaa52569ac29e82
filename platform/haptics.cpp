/*
 * Turns a request into one buzz by falling through its outputs until one accepts it. A haptic
 * device, once found, stays open between calls. The gamepad is borrowed, so its owner must replace
 * or clear the pointer before closing it.
 */
#include "platform/haptics.h"

#include <SDL.h>

#include "platform/device.h"

namespace platform {

namespace {
constexpr Uint16 kLowMotor = 0xC000;
constexpr Uint16 kHighMotor = 0xFFFF;
constexpr Uint32 kBuzzMs = 400;
}  // namespace

Haptics::Haptics() = default;
Haptics::~Haptics() = default;

bool Haptics::vibrate() {
    ++count_;
    if (controller_ != nullptr &&
        SDL_GameControllerRumble(controller_, kLowMotor, kHighMotor, kBuzzMs) == 0) {
        return true;
    }
    // The scan runs once and its outcome is remembered, even when nothing was found, so later
    // buzzes don't reopen devices.
    if (!hapticTried_) {
        hapticTried_ = true;
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            HapticPtr device(SDL_HapticOpen(i));
            if (device && SDL_HapticRumbleSupported(device.get()) == SDL_TRUE &&
                SDL_HapticRumbleInit(device.get()) == 0) {
                haptic_ = std::move(device);
            }
        }
    }
    if (haptic_ && SDL_HapticRumblePlay(haptic_.get(), 1.0f, kBuzzMs) == 0)
        return true;
    if (haptic_) {
        // Unplugged: look again next time.
        haptic_.reset();
        hapticTried_ = false;
    }
    return deviceVibrate(static_cast<int>(kBuzzMs));
}

}  // namespace platform
