#pragma once
// Debian's Emscripten (3.1.6) ships a C++ library without the floating-point overloads of
// std::to_chars and std::from_chars. The browser build includes this header in every C++
// file (web/web.cmake) to supply the ones the game uses, on top of the C library, which in a
// browser always runs in the "C" locale.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace vantrel_compat {

template <class Number>
to_chars_result copyOut(char* first, char* last, const char* text, int length) {
    if (length < 0 || length > last - first)
        return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc()};
}

// What the standard's plain to_chars writes: the fewest significant digits that read back as
// the same number, in plain decimal (123.5, 0.001, 10) or in exponent form (1e+22, 1.5e-07),
// whichever is shorter, plain decimal on a tie.
template <class Number>
to_chars_result shortest(char* first, char* last, Number value, int maxDigits) {
    char sci[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        const Number back = sizeof(Number) == sizeof(float)
                                ? static_cast<Number>(strtof(sci, nullptr))
                                : static_cast<Number>(strtod(sci, nullptr));
        if (back == value)
            break;
    }
    // "-d.ddde+XX": the sign, the digits and the exponent.
    const char* p = sci;
    string sign;
    if (*p == '-') {
        sign = "-";
        ++p;
    }
    string digits;
    for (; *p != 'e' && *p != '\0'; ++p)
        if (*p != '.')
            digits += *p;
    const int exponent = *p == 'e' ? atoi(p + 1) : 0;
    // The shortest %e form drops its point when it has one digit: "1e+01", as to_chars does.
    string scientific = sign + digits.substr(0, 1);
    if (digits.size() > 1)
        scientific += "." + digits.substr(1);
    scientific += string(p);
    string fixed = sign;
    const int count = static_cast<int>(digits.size());
    if (!(value == value) || value - value != 0) {
        fixed = sci;  // not finite: as printf writes it
    } else if (exponent >= 0) {
        if (count <= exponent + 1) {
            // A whole number: all of its digits, exactly (to_chars writes 2^70 in full).
            char whole[400];
            snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
            fixed = whole;
        } else {
            fixed += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                     digits.substr(static_cast<size_t>(exponent + 1));
        }
    } else {
        fixed += "0." + string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    const string& text = fixed.size() <= scientific.size() ? fixed : scientific;
    return copyOut<Number>(first, last, text.c_str(), static_cast<int>(text.size()));
}

template <class Number>
from_chars_result parse(const char* first, const char* last, Number& value) {
    // from_chars takes no leading space or '+', and no hexadecimal without being asked.
    const char* p = first;
    if (p != last && *p == '-')
        ++p;
    if (p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' ||
        *p == '\f' || *p == '\v') {
        return {first, errc::invalid_argument};
    }
    string text(first, last);
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        text.resize(static_cast<size_t>(p - first) + 1);  // just the "0"
    errno = 0;
    char* end = nullptr;
    const Number parsed = sizeof(Number) == sizeof(float)
                              ? static_cast<Number>(strtof(text.c_str(), &end))
                              : static_cast<Number>(strtod(text.c_str(), &end));
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

}  // namespace vantrel_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return vantrel_compat::shortest(first, last, value, 9);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    return vantrel_compat::shortest(first, last, value, 17);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    char text[512];
    const char* spec = format == chars_format::fixed        ? "%.*f"
                       : format == chars_format::scientific ? "%.*e"
                                                            : "%.*g";
    const int length = snprintf(text, sizeof text, spec, precision, value);
    return vantrel_compat::copyOut<double>(first, last, text, length);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return vantrel_compat::parse(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return vantrel_compat::parse(first, last, value);
}

}  // namespace std
