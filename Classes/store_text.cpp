/*
 * Converts between stored text and numbers for the settings store, without depending on the
 * locale. Reading a volume is lenient: the longest numeric prefix counts, and text without one
 * gives zero. Checking a score is strict, since a row that fails is dropped from the board. The
 * functions share no state, so they can be called in any order.
 */
#include "store_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace store_text {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

float floatValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // Text such as "-" or "." ends here, so the number cut out below is never empty and front() is
    // valid.
    if (digits == 0)
        return 0.0f;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        // The exponent counts only if a digit follows: "5e+" keeps end after the 5 and reads as 5.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            end = j;
        }
    }

    std::string_view number = text.substr(start, end - start);
    const bool negative = number.front() == '-';
    // from_chars rejects a leading plus, so the sign is taken off here and applied again on
    // return.
    if (number.front() == '+' || number.front() == '-')
        number.remove_prefix(1);
    const char* first = number.data();
    const char* last = number.data() + number.size();

    float value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Too big overflows to infinity, too small underflows to zero, as strtof does.
        double wide = 0;
        auto [wptr, wec] = std::from_chars(first, last, wide);
        (void)wptr;
        // A double tells the two cases apart: "1e39" fits one but exceeds float, giving infinity,
        // while "1e-60" narrows to zero.
        if (wec == std::errc()) {
            value = std::fabs(wide) > std::numeric_limits<float>::max()
                        ? std::numeric_limits<float>::infinity()
                        : static_cast<float>(wide);
        } else {
            const bool negativeExponent = number.find("e-") != std::string_view::npos ||
                                          number.find("E-") != std::string_view::npos;
            value = negativeExponent ? 0.0f : std::numeric_limits<float>::infinity();
        }
    } else if (ec != std::errc()) {
        value = 0;
    }
    (void)ptr;
    return negative ? -value : value;
}

bool isWrittenScore(std::string_view text) {
    std::string_view digits = text;
    const bool negative = digits.starts_with('-');
    if (negative)
        digits.remove_prefix(1);
    // Ten digits at most keep the value well inside long long, so the conversion below cannot
    // overflow.
    if (digits.empty() || digits.size() > 10 || (digits.front() == '0' && digits.size() > 1))
        return false;
    for (char c : digits) {
        if (!isDigit(c))
            return false;
    }
    if (negative && digits == "0")
        return false;  // "%d" never writes "-0"
    long long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not. Negating
    // in long long avoids int overflow.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    return value <= limit;
}

// 0.5 becomes "0.500000", always with a point, which floatValue reads back.
std::string fixedSix(double value) {
    char buffer[400];  // the longest finite double in fixed notation fits with room to spare
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0.000000";
    return std::string(buffer, end);
}

}  // namespace store_text
