#pragma once
// XML property lists, read and written through libplist's C API, as a plain value tree so
// that code above the platform never sees a plist_t.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct PlistValue {
    enum class Kind { String, Array, Dict, Integer, Real, Boolean, Other };
    // Declared, not implicit: clang with libstdc++ cannot otherwise instantiate the vectors of
    // this very type below.
    PlistValue() = default;

    Kind kind = Kind::Other;
    std::string string;
    std::vector<PlistValue> array;
    std::vector<std::pair<std::string, PlistValue>> dict;  // in file order
    std::int64_t integer = 0;
    double real = 0;
    bool boolean = false;

    static PlistValue makeString(std::string s);
    static PlistValue makeArray(std::vector<PlistValue> items);
    static PlistValue makeDict();
    static PlistValue makeInteger(std::int64_t v);

    /// The value under key in a dictionary, or null (also when this is not a dictionary).
    const PlistValue* find(std::string_view key) const;
    /// Sets (or adds, at the end) a dictionary entry.
    void set(std::string key, PlistValue value);
    bool isString() const { return kind == Kind::String; }
    bool isArray() const { return kind == Kind::Array; }
    bool isDict() const { return kind == Kind::Dict; }
};

/// Parses XML (or binary) property-list bytes. nullopt when libplist rejects them.
/// Any root kind is returned; callers check the shape they expect.
std::optional<PlistValue> parsePlist(std::string_view bytes);

/// The XML form (version 1.0, UTF-8) of a value tree.
std::string toPlistXml(const PlistValue& value);

}  // namespace platform
