#pragma once
// The game's JSON as tests read it: parsed by nlohmann::json into a tree of Json values read
// through a strict interface. A missing key, an index past the end or a value of another kind
// throws (naming what was wanted), so a test fails there instead of reading a null or a zero.
// Values are stable: references and pointers into a tree live as long as the tree.

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testjson {

class Json {
public:
    /// A whole document; throws on anything that is not strict JSON (invalid UTF-8 too).
    static Json parse(std::string_view text) { return from(nlohmann::json::parse(text)); }

    bool isNull() const { return value_.is_null(); }
    bool isNumber() const { return value_.is_number(); }
    bool isString() const { return value_.is_string(); }
    bool isArray() const { return value_.is_array(); }
    bool isObject() const { return value_.is_object(); }

    bool boolean() const { return expect(value_.is_boolean(), "a boolean").get<bool>(); }
    double number() const { return expect(value_.is_number(), "a number").get<double>(); }
    const std::string& str() const {
        return expect(value_.is_string(), "a string").get_ref<const std::string&>();
    }
    std::size_t size() const { return isObject() ? object_.size() : items().size(); }

    const Json& operator[](std::size_t i) const {
        const auto& array = items();
        if (i >= array.size())
            throw std::out_of_range("json: index " + std::to_string(i) + " of " +
                                    std::to_string(array.size()));
        return array[i];
    }
    const Json& operator[](int i) const {
        if (i < 0)
            throw std::out_of_range("json: negative index");
        return (*this)[static_cast<std::size_t>(i)];
    }
    const Json& operator[](const std::string& key) const {
        expect(isObject(), "an object");
        const auto it = object_.find(key);
        if (it == object_.end())
            throw std::out_of_range("json: no key \"" + key + "\"");
        return it->second;
    }
    const Json& operator[](const char* key) const { return (*this)[std::string(key)]; }
    bool has(const std::string& key) const { return isObject() && object_.count(key) != 0; }

    /// The elements of an array.
    const std::vector<Json>& items() const {
        expect(isArray(), "an array");
        return array_;
    }
    /// The strings of an array of strings.
    std::vector<std::string> strings() const {
        std::vector<std::string> out;
        for (const Json& j : items()) out.push_back(j.str());
        return out;
    }

private:
    static Json from(const nlohmann::json& j) {
        Json out;
        if (j.is_array()) {
            out.value_ = nlohmann::json::array();
            for (const auto& element : j) out.array_.push_back(from(element));
        } else if (j.is_object()) {
            out.value_ = nlohmann::json::object();
            for (const auto& [key, element] : j.items()) out.object_.emplace(key, from(element));
        } else {
            out.value_ = j;
        }
        return out;
    }

    const nlohmann::json& expect(bool isKind, const char* kind) const {
        if (!isKind)
            throw std::runtime_error(std::string("json: wanted ") + kind + ", found " +
                                     value_.type_name());
        return value_;
    }

    nlohmann::json value_;  // the value itself, or an empty array or object for the kind
    std::vector<Json> array_;
    std::map<std::string, Json> object_;
};

}  // namespace testjson
