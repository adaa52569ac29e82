#pragma once
// Where the race puts things and how they look: the pictures' source rectangles, the places
// of the top bar's gauges and labels, the notices' and the score's style, the explosions.
// Written once here; every room of the race reads it.

#include "engine/particle_sun.h"
#include "platform/geometry.h"

namespace race_layout {

// The source rectangles the pictures are cut with.
inline constexpr platform::Rect kCarRect{{0, 0}, {40, 75}};
inline constexpr platform::Rect kShieldCarRect{{0, 0}, {50, 85}};
inline constexpr platform::Rect kStripRect{{0, 0}, {48, 450}};
inline constexpr platform::Rect kTyreRect{{0, 0}, {45, 45}};
inline constexpr platform::Rect kRoadRect{{0, 0}, {224, 460}};
inline constexpr platform::Rect kBulletRect{{0, 0}, {8, 20}};
inline constexpr platform::Rect kNavBarRect{{0, 0}, {320, 30}};
inline constexpr platform::Rect kFuelGaugeRect{{0, 0}, {95, 22}};
inline constexpr platform::Rect kBulletGaugeRect{{0, 0}, {66, 26}};
inline constexpr platform::Rect kCrashLightsRect{{0, 0}, {48, 13}};

// Every race notice is drawn in this warm yellow.
inline constexpr const char* kNoticeFont = "Helvetica";
inline constexpr platform::Color3B kNoticeColor{255, 214, 98};

// The notices the race shows, and their sizes in points.
struct Notice {
    const char* text;
    float size;
};
inline constexpr Notice kComeOnRoad{"Come on Road", 15};
inline constexpr Notice kFuelReducing{"Fuel Reducing", 15};
inline constexpr Notice kFirstCrash{"First Crash", 15};
inline constexpr Notice kSecondCrash{"Second Crash", 15};
inline constexpr Notice kNoBullet{"NO Bullet", 20};
inline constexpr Notice kSorryYouLose{"Sorry You Lose", 20};
inline constexpr Notice kNotices[] = {kComeOnRoad,  kFuelReducing, kFirstCrash,
                                      kSecondCrash, kNoBullet,     kSorryYouLose};

inline constexpr const char* kScoreFont = "TrebuchetMS-Bold";
inline constexpr float kScoreFontSize = 15;
inline constexpr platform::Color3B kScoreColor{0, 255, 0};

/// The places on the top bar (engine points, the centres of the pictures and the label).
struct HudLayout {
    platform::Point navBar;
    platform::Point bulletGauge;
    /// The gauge of the last bullet sits 3 points further left when the top bar is rebuilt.
    platform::Point lastBulletGauge;
    platform::Point crashLights;
    platform::Point scoreLabel;
    platform::Point fuelGauge;
    /// The glow over the bullet gauge when a bullet box is collected.
    platform::Point bulletGlow;
};

/// The top bar's places in a window of width w and height h.
inline HudLayout hudLayout(float w, float h) {
    return {
        .navBar = {w / 2, h - 15},
        .bulletGauge = {36, h - 13},
        .lastBulletGauge = {33, h - 13},
        .crashLights = {130, h - 12},
        .scoreLabel = {182, h - 13},
        .fuelGauge = {w - 47.5f, h - 11},
        .bulletGlow = {37.5f, h - 11},
    };
}

// The explosions. Emitters are left in the layer: they stop by themselves and go with it.
inline constexpr engine::ParticleSunDef kCrashSun{.endSize = 35, .life = 1.0f, .duration = 1.1f};
inline constexpr engine::ParticleSunDef kLostSun{.endSize = 35, .life = 1.2f, .duration = 1.3f};
inline constexpr engine::ParticleSunDef kHitSun{.endSize = 8, .life = 0.81f, .duration = 0.8f};
inline constexpr engine::ParticleSunDef kBulletBoxSun{
    .endSize = 3, .life = 0.51f, .duration = 0.5f};

}  // namespace race_layout
