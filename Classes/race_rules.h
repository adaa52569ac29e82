#pragma once
// The race's rules that need no engine: plain numbers and rectangles in, numbers, names and
// rectangles out. The race layer applies them; their tests need no window and no application.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace race_rules {

// --- fuel ------------------------------------------------------------------------------------

/// The gauge step, 1 (empty) .. 20 (full), for a fuel amount: a step per five units, rounded
/// up, and never below 1. Above 100 (more than a full tank) the step stays `previous`.
int fuelStep(int fuel, int previous);

/// The fuel gauge's picture for a step 1..20: "car_1.png" is the full gauge.
std::string fuelGaugeImage(int step);

/// The bullet gauge's picture for 1..5 bullets left.
std::string bulletGaugeImage(int bullets);

// --- crashes ---------------------------------------------------------------------------------

/// The crash lights for the crash count (which starts at 1 before the first crash): three
/// lights at 1, two at 2, one at 3, none at 4; null for any other count.
const char* crashLightsImage(int count);

/// The contact rectangle of an obstacle (a traffic car or a tyre) with the bounding box `box`:
/// its right-most 20 points do not count.
platform::Rect obstacleRect(platform::Rect box);

// --- pick-ups --------------------------------------------------------------------------------

/// Pick-ups come down one of two bands of this many places.
inline constexpr int kPickupBandWidth = 57;

/// The band's first x for the draw that chooses it: an odd draw is the right band.
int pickupBandStart(std::uint32_t draw);

/// A pick-up may come down at x only more than 20 points from the last traffic car's x.
bool pickupClearOfTraffic(int x, int lastCarX);

// --- levels ----------------------------------------------------------------------------------

/// A level change shortens a pace: the stored single-precision value times 0.7, computed in
/// double precision and stored back as single.
float shortened(float value);

// --- the score board's ranking ---------------------------------------------------------------
// Two parallel lists of the application's store, scores as decimal text and the players'
// names, best score first, at most five entries.

/// The most entries the board keeps.
inline constexpr std::size_t kMaxEntries = 5;

/// What a score text reads as: its leading decimal integer (white space before it and one sign
/// allowed), saturated to the int range; 0 when the text does not start with one. A board
/// edited by hand may hold anything, so this never fails.
int integerValue(std::string_view text);

/// Records `score` with `name`: in front of the first entry that it beats strictly (so behind
/// every equal score recorded earlier), else appended while the board holds four entries or
/// fewer; then both lists are cut to five entries. The two lists may differ in length (a
/// hand-edited file): the name then goes in at the same index, or at the end of a shorter
/// names list, and nothing is read past the end of either list.
void recordScore(std::vector<std::string>& scores, std::vector<std::string>& names,
                 const std::string& score, const std::string& name);

}  // namespace race_rules
