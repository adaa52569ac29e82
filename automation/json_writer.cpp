/*
 * Builds JSON text by appending to one string, with the separators worked out as values arrive. A
 * stack holds a flag per open object or array, telling whether it already has an item, and a
 * further flag marks that a key was just written. Keys and values pass through beforeValue, which
 * reads both to decide on a comma. Callers must pair begins with ends and follow a key with one
 * value, as the nesting is theirs to keep right.
 */
#include "automation/json_writer.h"

#include <charconv>
#include <cmath>

namespace automation {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads begin at 0xC2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the string is refused before its missing bytes are read.
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Six more bits per continuation byte: C3 A9 starts with cp 3, then 3 << 6 | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

// Appends v in its own type's shortest form (so a float is not widened to a double's digits),
// or null when it is not finite.
template <class Number>
void appendNumber(std::string& out, Number v) {
    if (std::isfinite(v)) {
        char buffer[64];
        // to_chars ignores the locale, so the decimal point is a dot everywhere, and it adds no
        // terminator, hence the append up to end.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        if (ec == std::errc()) {
            out.append(buffer, end);
            return;
        }
    }
    out += "null";
}

}  // namespace

std::string JsonWriter::quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (c < 0x20) {
            switch (c) {
                case '\n':
                    out += "\\n";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default: {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0xF]);
                }
            }
            ++i;
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (std::size_t n = utf8Length(s, i)) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\\ufffd";
            // One byte is skipped, not the length the lead announced, so good text after a bad
            // byte survives. A string ending in E2 82 gives two replacements.
            ++i;
        }
    }
    out.push_back('"');
    return out;
}

// Traced for two members: the first key finds the flag false, writes no comma and sets it; its
// value clears afterKey_ and returns; the second key finds the flag true and writes the comma.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItems_.empty()) {
        if (hasItems_.back())
            out_.push_back(',');
        hasItems_.back() = true;
    }
}

void JsonWriter::beginObject() {
    // Must run before the push below, because the comma belongs to the enclosing container and not
    // to the new one.
    beforeValue();
    out_.push_back('{');
    hasItems_.push_back(false);
}

void JsonWriter::endObject() {
    hasItems_.pop_back();
    out_.push_back('}');
}

void JsonWriter::beginArray() {
    beforeValue();
    out_.push_back('[');
    hasItems_.push_back(false);
}

void JsonWriter::endArray() {
    hasItems_.pop_back();
    out_.push_back(']');
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    out_ += quote(name);
    out_.push_back(':');
    afterKey_ = true;
}

void JsonWriter::value(double v) {
    beforeValue();
    appendNumber(out_, v);
}

void JsonWriter::value(float v) {
    beforeValue();
    appendNumber(out_, v);
}

void JsonWriter::value(long long v) {
    beforeValue();
    out_ += std::to_string(v);
}

void JsonWriter::value(bool v) {
    beforeValue();
    out_ += v ? "true" : "false";
}

void JsonWriter::value(std::string_view v) {
    beforeValue();
    out_ += quote(v);
}

void JsonWriter::value(const std::vector<std::string>& strings) {
    beginArray();
    for (const std::string& s : strings) value(std::string_view(s));
    endArray();
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

}  // namespace automation
