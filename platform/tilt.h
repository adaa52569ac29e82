#pragma once
// The tilt's arithmetic that a recorded race depends on, bit for bit: the arrow keys' eased
// tilt and the rounding of a device's readings. Plain float arithmetic only (no library
// call), so every platform and C library gives the same bits.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {

/// A float's bits (the same float to the race only when these are the same: -0 is not 0).
/// (The web build's C++ library has no std::bit_cast.)
inline std::uint32_t floatBits(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

/// g while an arrow key is held.
inline constexpr float kKeyTilt = 0.35f;
/// The share of the way the key tilt moves toward its target in one step of 1/60 s:
/// 1 - e^(-(1/60) / 0.15), a time constant of 0.15 s, written out as the float it rounds to.
inline constexpr float kKeyTiltStepShare = 0x1.aebcf8p-4f;

/// One step of the key tilt toward target (-kKeyTilt, 0 or kKeyTilt); it lands on the target
/// once within 1e-4 g of it.
inline float easeKeyTilt(float current, float target) {
    const float eased = current + (target - current) * kKeyTiltStepShare;
    return std::fabs(target - eased) < 1e-4f ? target : eased;
}

/// A motion sensor's or a stick's reading is rounded to a multiple of this many g before the
/// game sees it: far finer than a hand can hold, and a recorded race stays small.
inline constexpr float kTiltQuantum = 1.0f / 2048;

/// x rounded to the nearest multiple of kTiltQuantum (halves away from zero), kept within
/// +-16 g; not a number gives 0.
inline float quantizeTilt(float x) {
    if (!(x == x))
        return 0;
    const float limited = x < -16.0f ? -16.0f : x > 16.0f ? 16.0f : x;
    const float units = limited * 2048.0f;  // exact: a power of two
    const float rounded = units < 0 ? -std::floor(-units + 0.5f) : std::floor(units + 0.5f);
    return rounded * kTiltQuantum;
}

}  // namespace platform
