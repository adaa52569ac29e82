#pragma once
// How the store's texts read as numbers and how numbers become its texts: the volume, stored
// as "%f" text, and the scores, stored as "%d" text. Pure functions, no files.

#include <string>
#include <string_view>

namespace store_text {

/// What a text reads as a number: the longest leading decimal number (white space before it
/// skipped; "nan", "inf" and hexadecimal are not decimal numbers), else 0.0. A number too
/// big for a float reads as infinity, one too small as zero.
float floatValue(std::string_view text);

/// Whether a score text is one the game writes: a whole number of the int range as "%d"
/// formats it (a minus sign for a negative one, no plus sign, no leading zeros, no spaces).
/// The board ranks and shows only such scores.
bool isWrittenScore(std::string_view text);

/// "%f" of a value: fixed point, six decimals (0.5 gives "0.500000"), whatever the process's
/// locale.
std::string fixedSix(double value);

}  // namespace store_text
