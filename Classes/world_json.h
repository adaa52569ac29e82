#pragma once
// Reads the world board's answers: small JSON objects of numbers, texts and lists of them.
// A value tree for what the answers hold, and a reader that refuses anything else, deep
// nesting and oversized input included, rather than guess.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue, std::less<>> object;

    /// The member under key of an object, or null.
    const JsonValue* find(std::string_view key) const;
    /// The member as a whole number, a text, or nullopt when it is not one.
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
};

/// The value the text holds, or nullopt when it is not JSON (or nests deeper than 32, or is
/// longer than 1 MB).
std::optional<JsonValue> parseJson(std::string_view text);
