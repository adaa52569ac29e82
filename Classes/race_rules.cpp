/*
 * Turns race values into gauge steps, picture names, rectangles and places, and keeps a ranked
 * score list. No function holds state between calls; recordScore alone changes its arguments, in
 * place, and compares score texts through integerValue, so they rank as numbers.
 */
#include "race_rules.h"

#include <cctype>
#include <climits>

namespace race_rules {

int fuelStep(int fuel, int previous) {
    if (fuel > 100)
        return previous;
    // Zero and negative amounts end here too, so the division below sees only 6 to 100.
    if (fuel <= 5)
        return 1;
    // Adding 4 makes the integer division round up: 10 gives 14 / 5 = 2, 11 gives 15 / 5 = 3, and
    // 100 gives 104 / 5 = 20.
    return (fuel + 4) / 5;
}

std::string fuelGaugeImage(int step) {
    // Picture numbers run against the steps: step 20 is car_1.png, step 1 is car_20.png.
    return "car_" + std::to_string(21 - step) + ".png";
}

std::string bulletGaugeImage(int bullets) {
    return "b-" + std::to_string(bullets) + ".png";
}

const char* crashLightsImage(int count) {
    switch (count) {
        case 1:
            return "dotlight_three.png";
        case 2:
            return "dotlight_two.png";
        case 3:
            return "dotlight_one.png";
        case 4:
            return "dotlight_blank.png";
        default:
            return nullptr;
    }
}

platform::Rect obstacleRect(platform::Rect box) {
    box.size.width -= 20;
    return box;
}

int pickupBandStart(std::uint32_t draw) {
    // With 57 places each, the bands cover 77 to 133 and 187 to 243.
    return (draw & 1u) ? 187 : 77;
}

bool pickupClearOfTraffic(int x, int lastCarX) {
    // With the last car at 100, 80 and 120 are refused while 79 and 121 pass.
    return x < lastCarX - 20 || x > lastCarX + 20;
}

float shortened(float value) {
    return static_cast<float>(static_cast<double>(value) * 0.7);
}

int integerValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void recordScore(std::vector<std::string>& scores, std::vector<std::string>& names,
                 const std::string& score, const std::string& name) {
    const int s = integerValue(score);
    bool recorded = false;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (s > integerValue(scores[i])) {
            scores.insert(scores.begin() + static_cast<std::ptrdiff_t>(i), score);
            const std::size_t at = i < names.size() ? i : names.size();
            names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), name);
            recorded = true;
            break;
        }
    }
    if (!recorded && scores.size() + 1 <= kMaxEntries) {
        scores.push_back(score);
        names.push_back(name);
    }
    if (scores.size() > kMaxEntries) {
        scores.resize(kMaxEntries);
        // Cut only when longer: resize on a shorter list would pad it with empty names.
        if (names.size() > kMaxEntries)
            names.resize(kMaxEntries);
    }
}

}  // namespace race_rules
