#pragma once
// A small streaming JSON writer: commas and nesting are handled, strings are escaped
// (UTF-8 passes through, control characters as \u00XX, invalid bytes as U+FFFD) and numbers
// that are not finite are written as null.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace automation {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    /// The next value's key, inside an object.
    void key(std::string_view name);

    void value(double v);
    /// Floats are written in their own shortest form (0.3f gives 0.3, not 0.30000001192...).
    void value(float v);
    void value(long long v);
    void value(int v) { value(static_cast<long long>(v)); }
    void value(std::size_t v) { value(static_cast<long long>(v)); }
    void value(bool v);
    void value(std::string_view v);
    void value(const char* v) { value(std::string_view(v)); }
    void value(const std::string& v) { value(std::string_view(v)); }
    void value(const std::vector<std::string>& strings);
    void null();
    /// A key and its value, inside an object.
    template <class T>
    void member(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    const std::string& str() const { return out_; }

    /// The JSON string literal of s, quotes included.
    static std::string quote(std::string_view s);

private:
    void beforeValue();

    std::string out_;
    std::vector<bool> hasItems_;  // one per open object or array
    bool afterKey_ = false;
};

}  // namespace automation
