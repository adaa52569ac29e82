/*
 * Reads score texts as numbers and ranks two parallel lists by them. recordScore changes the
 * caller's lists in place and finds the new entry's index by running integerValue on the stored
 * texts.
 */
#include "score_board.h"

#include <cctype>
#include <climits>

namespace score_board {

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
        // The cap keeps a long run of digits from overflowing. It is INT_MAX + 1, not INT_MAX,
        // because negating it gives exactly INT_MIN.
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
        // Recording 30 into 50, 30, 30, 10 passes the equal scores and stops at index 3, in front
        // of 10.
        if (s > integerValue(scores[i])) {
            scores.insert(scores.begin() + static_cast<std::ptrdiff_t>(i), score);
            const std::size_t at = i < names.size() ? i : names.size();
            names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), name);
            recorded = true;
            // Going on after the insertion could insert the same score again.
            break;
        }
    }
    if (!recorded && scores.size() + 1 <= kMaxEntries) {
        scores.push_back(score);
        names.push_back(name);
    }
    if (scores.size() > kMaxEntries) {
        scores.resize(kMaxEntries);
        if (names.size() > kMaxEntries)
            names.resize(kMaxEntries);
    }
}

}  // namespace score_board
