#pragma once
// The score board's ranking: two parallel lists of the application's store, scores as decimal
// text and the players' names, best score first, at most five entries.

#include <string>
#include <string_view>
#include <vector>

namespace score_board {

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

}  // namespace score_board
