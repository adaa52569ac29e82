#pragma once
// What a property list's bytes must keep to before libplist is handed them. libplist recurses
// on nesting (its binary reader while reading, both readers while freeing), and its binary
// reader copies an array or dictionary once for every reference to it: a deep or
// self-multiplying list would overflow the stack or fill memory. Our lists are nearly flat.

#include <string_view>

namespace platform {

/// The deepest nesting of arrays and dictionaries a list may have (a root dictionary is 1).
inline constexpr int kMaxPlistDepth = 512;

/// Whether libplist takes the bytes for a binary list ("bplist00"); anything else it reads
/// as XML.
bool isBinaryPlist(std::string_view bytes);

/// A binary list whose tables hold together, that nests no deeper than kMaxPlistDepth, whose
/// values (counting each time a shared one is reached) are no more than its bytes, and whose
/// UTF-16 texts hold no U+0000 (libplist aborts on one). Walks the references without
/// recursion.
bool binaryPlistWithinLimits(std::string_view bytes);

/// XML text that nests no deeper than kMaxPlistDepth as libplist reads it: comments, CDATA
/// sections, processing instructions and the DOCTYPE are skipped as libplist skips them, so
/// that a closing tag hidden in one counts for nothing. Text that libplist would refuse is
/// refused too.
bool xmlPlistWithinLimits(std::string_view bytes);

}  // namespace platform
