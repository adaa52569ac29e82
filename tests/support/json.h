#pragma once
// A small JSON reader for tests: parses a whole document into a tree of Json values and
// throws std::runtime_error (with the offset) on anything that is not strict JSON.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testjson {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool boolean() const { return expect(Type::Bool).bool_; }
    double number() const { return expect(Type::Number).number_; }
    const std::string& str() const { return expect(Type::String).string_; }
    std::size_t size() const {
        return type_ == Type::Object ? object_.size() : expect(Type::Array).array_.size();
    }
    const Json& operator[](std::size_t i) const {
        const auto& a = expect(Type::Array).array_;
        if (i >= a.size())
            throw std::out_of_range("json: index " + std::to_string(i));
        return a[i];
    }
    const Json& operator[](int i) const {
        if (i < 0)
            throw std::out_of_range("json: negative index");
        return (*this)[static_cast<std::size_t>(i)];
    }
    const std::vector<Json>& items() const { return expect(Type::Array).array_; }
    bool has(const std::string& key) const {
        return type_ == Type::Object && object_.count(key) != 0;
    }
    const Json& operator[](const std::string& key) const {
        const auto& o = expect(Type::Object).object_;
        auto it = o.find(key);
        if (it == o.end())
            throw std::out_of_range("json: no key \"" + key + "\"");
        return it->second;
    }
    const Json& operator[](const char* key) const { return (*this)[std::string(key)]; }
    const std::map<std::string, Json>& object() const { return expect(Type::Object).object_; }
    /// Keys in the order the document gave them.
    const std::vector<std::string>& keys() const { return expect(Type::Object).keyOrder_; }

    /// The strings of an array of strings.
    std::vector<std::string> strings() const {
        std::vector<std::string> out;
        for (const Json& j : items()) out.push_back(j.str());
        return out;
    }

    static Json parse(std::string_view text) {
        Parser p{text};
        p.blank();
        Json j = p.value(0);
        p.blank();
        if (p.i != text.size())
            p.fail("trailing characters");
        return j;
    }

private:
    const Json& expect(Type t) const {
        if (type_ != t)
            throw std::runtime_error("json: value of another type");
        return *this;
    }

    struct Parser {
        std::string_view s;
        std::size_t i = 0;

        [[noreturn]] void fail(const std::string& what) const {
            throw std::runtime_error("json: " + what + " at offset " + std::to_string(i));
        }
        void blank() {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
                ++i;
        }
        bool eat(char c) {
            blank();
            if (i < s.size() && s[i] == c) {
                ++i;
                return true;
            }
            return false;
        }
        void literal(std::string_view word) {
            if (s.substr(i, word.size()) != word)
                fail("bad literal");
            i += word.size();
        }
        Json value(int depth) {
            if (depth > 200)
                fail("too deep");
            blank();
            if (i >= s.size())
                fail("unexpected end");
            Json j;
            const char c = s[i];
            if (c == '{') {
                ++i;
                j.type_ = Type::Object;
                if (eat('}'))
                    return j;
                do {
                    blank();
                    std::string key = string();
                    if (!eat(':'))
                        fail("expected ':'");
                    if (j.object_.count(key))
                        fail("duplicate key " + key);
                    j.keyOrder_.push_back(key);
                    j.object_.emplace(std::move(key), value(depth + 1));
                } while (eat(','));
                if (!eat('}'))
                    fail("expected '}'");
            } else if (c == '[') {
                ++i;
                j.type_ = Type::Array;
                if (eat(']'))
                    return j;
                do {
                    j.array_.push_back(value(depth + 1));
                } while (eat(','));
                if (!eat(']'))
                    fail("expected ']'");
            } else if (c == '"') {
                j.type_ = Type::String;
                j.string_ = string();
            } else if (c == 't') {
                literal("true");
                j.type_ = Type::Bool;
                j.bool_ = true;
            } else if (c == 'f') {
                literal("false");
                j.type_ = Type::Bool;
            } else if (c == 'n') {
                literal("null");
            } else {
                j.type_ = Type::Number;
                j.number_ = number();
            }
            return j;
        }
        double number() {
            const std::size_t start = i;
            auto digits = [&] {
                const std::size_t from = i;
                while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
                return i - from;
            };
            if (i < s.size() && s[i] == '-')
                ++i;
            if (i < s.size() && s[i] == '0') {
                ++i;
            } else if (digits() == 0) {
                fail("bad number");
            }
            if (i < s.size() && s[i] == '.') {
                ++i;
                if (digits() == 0)
                    fail("bad fraction");
            }
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                ++i;
                if (i < s.size() && (s[i] == '+' || s[i] == '-'))
                    ++i;
                if (digits() == 0)
                    fail("bad exponent");
            }
            return std::stod(std::string(s.substr(start, i - start)));
        }
        unsigned hex4() {
            if (i + 4 > s.size())
                fail("short \\u escape");
            unsigned v = 0;
            for (int k = 0; k < 4; ++k) {
                const char h = s[i++];
                v <<= 4;
                if (h >= '0' && h <= '9')
                    v |= unsigned(h - '0');
                else if (h >= 'a' && h <= 'f')
                    v |= unsigned(h - 'a' + 10);
                else if (h >= 'A' && h <= 'F')
                    v |= unsigned(h - 'A' + 10);
                else
                    fail("bad \\u escape");
            }
            return v;
        }
        static void appendUtf8(std::string& out, std::uint32_t cp) {
            if (cp < 0x80) {
                out.push_back(char(cp));
            } else if (cp < 0x800) {
                out.push_back(char(0xC0 | (cp >> 6)));
                out.push_back(char(0x80 | (cp & 0x3F)));
            } else if (cp < 0x10000) {
                out.push_back(char(0xE0 | (cp >> 12)));
                out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
                out.push_back(char(0x80 | (cp & 0x3F)));
            } else {
                out.push_back(char(0xF0 | (cp >> 18)));
                out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
                out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
                out.push_back(char(0x80 | (cp & 0x3F)));
            }
        }
        std::string string() {
            if (i >= s.size() || s[i] != '"')
                fail("expected a string");
            ++i;
            std::string out;
            while (true) {
                if (i >= s.size())
                    fail("unterminated string");
                const unsigned char c = static_cast<unsigned char>(s[i++]);
                if (c == '"')
                    break;
                if (c < 0x20)
                    fail("raw control character in string");
                if (c != '\\') {
                    out.push_back(char(c));
                    continue;
                }
                if (i >= s.size())
                    fail("unterminated escape");
                const char e = s[i++];
                switch (e) {
                    case '"':
                        out.push_back('"');
                        break;
                    case '\\':
                        out.push_back('\\');
                        break;
                    case '/':
                        out.push_back('/');
                        break;
                    case 'b':
                        out.push_back('\b');
                        break;
                    case 'f':
                        out.push_back('\f');
                        break;
                    case 'n':
                        out.push_back('\n');
                        break;
                    case 'r':
                        out.push_back('\r');
                        break;
                    case 't':
                        out.push_back('\t');
                        break;
                    case 'u': {
                        std::uint32_t cp = hex4();
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            if (s.substr(i, 2) != "\\u")
                                fail("lone surrogate");
                            i += 2;
                            const std::uint32_t low = hex4();
                            if (low < 0xDC00 || low > 0xDFFF)
                                fail("bad surrogate pair");
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        }
                        appendUtf8(out, cp);
                        break;
                    }
                    default:
                        fail("bad escape");
                }
            }
            return out;
        }
    };

    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> array_;
    std::map<std::string, Json> object_;
    std::vector<std::string> keyOrder_;
};

}  // namespace testjson
