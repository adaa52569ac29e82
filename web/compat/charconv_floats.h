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

// The shortest %g form that reads back as the same number.
template <class Number>
to_chars_result shortest(char* first, char* last, Number value, int maxDigits) {
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        length = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const Number back = sizeof(Number) == sizeof(float)
                                ? static_cast<Number>(strtof(text, nullptr))
                                : static_cast<Number>(strtod(text, nullptr));
        if (back == value)
            break;
    }
    return copyOut<Number>(first, last, text, length);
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
