/*
 * Turns the text of a server's answer into a tree of values and looks up members in it by key and
 * kind. The parse goes down by recursion: a value starts an object, a list, a text, a word or a
 * number, and objects and lists ask for values again one level deeper. One position in the text,
 * at_, is shared by the steps and moves only forward. The first failure abandons the whole
 * document, so a half-filled value is never handed out. The lookups give null or nullopt for a
 * missing member or one of the wrong kind.
 */
#include "world_json.h"

#include <charconv>
#include <cmath>

namespace {

// The outermost value is at depth 0 and one at depth 33 is refused. This bounds the recursion, so
// a long run of "[" cannot use up the stack.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxText = 1u << 20;

// Keeps a view of the text, not a copy, so the text must outlive the reader. at_ never passes the
// text's end.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> document() {
        JsonValue value;
        if (!parseValue(value, 0))
            return std::nullopt;
        skipSpace();
        // Anything but white space after the value refuses the document: "{} x" gives nullopt.
        if (at_ != text_.size())
            return std::nullopt;
        return value;
    }

private:
    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Leaves at_ alone on a mismatch, so words can be tried one after another. Unlike take, it
    // skips no white space first.
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }

    bool parseValue(JsonValue& out, int depth) {
        if (depth > kMaxDepth)
            return false;
        skipSpace();
        if (at_ >= text_.size())
            return false;
        const char c = text_[at_];
        if (c == '{')
            return parseObject(out, depth);
        if (c == '[')
            return parseArray(out, depth);
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return parseString(out.string);
        }
        if (word("true") || word("false")) {
            out.kind = JsonValue::Kind::Boolean;
            out.boolean = c == 't';
            return true;
        }
        if (word("null")) {
            out.kind = JsonValue::Kind::Null;
            return true;
        }
        return parseNumber(out);
    }

    bool parseObject(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++at_;
        if (take('}'))
            return true;
        do {
            skipSpace();
            std::string key;
            // parseString steps over its first character without looking at it, so the quote has
            // to be checked here.
            if (at_ >= text_.size() || text_[at_] != '"' || !parseString(key) || !take(':'))
                return false;
            JsonValue member;
            if (!parseValue(member, depth + 1))
                return false;
            // A repeated key keeps its last value: {"a":1,"a":2} holds 2.
            out.object.insert_or_assign(std::move(key), std::move(member));
        } while (take(','));
        // A comma leads to another member, so {"a":1,} fails above for want of a key.
        return take('}');
    }

    bool parseArray(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++at_;
        if (take(']'))
            return true;
        do {
            JsonValue item;
            // In "[1,]" the value after the comma starts at "]", which parseNumber refuses as an
            // empty number.
            if (!parseValue(item, depth + 1))
                return false;
            out.array.push_back(std::move(item));
        } while (take(','));
        return take(']');
    }

    bool parseNumber(JsonValue& out) {
        const std::size_t start = at_;
        // Gathers everything that could belong to a number, and from_chars must then use all of
        // it. "1-2" is gathered whole, but from_chars stops after the 1, so it is refused; so is
        // "1e999", which is out of a double's range.
        while (at_ < text_.size() &&
               (std::string_view("+-.eE0123456789").find(text_[at_]) != std::string_view::npos))
            ++at_;
        if (at_ == start)
            return false;
        double value = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last || !std::isfinite(value))
            return false;
        out.kind = JsonValue::Kind::Number;
        out.number = value;
        return true;
    }

    // Writes one code point as one to four bytes. U+00E9 takes two: 0xC0 | 3 gives C3, and 0x80 |
    // 0x29 gives A9. Surrogates must be joined or refused before this.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool hex4(std::uint32_t& code) {
        if (at_ + 4 > text_.size())
            return false;
        const auto [end, error] =
            std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        // All four characters must be hex digits: from_chars stops early at another character, and
        // end then falls short.
        if (error != std::errc() || end != text_.data() + at_ + 4)
            return false;
        at_ += 4;
        return true;
    }

    bool parseString(std::string& out) {
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            // Control characters must come escaped. The cast matters where char is signed: the
            // bytes of a UTF-8 letter would be negative and be refused here too.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                return false;
            const char e = text_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t code = 0;
                    if (!hex4(code))
                        return false;
                    if (code >= 0xD800 && code < 0xDC00) {
                        std::uint32_t low = 0;
                        if (!word("\\u") || !hex4(low) || low < 0xDC00 || low >= 0xE000)
                            return false;
                        // Joins the two halves of a character beyond U+FFFF. For D83D DE00: 0x3D
                        // << 10 is F400, plus 0x200 is F600, plus 0x10000 is 1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code < 0xE000) {
                        // A low half with no high half before it stands for no character.
                        return false;
                    }
                    appendUtf8(out, code);
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::find(std::string_view key) const {
    if (kind != Kind::Object)
        return nullptr;
    const auto it = object.find(key);
    // The pointer leads into this value's own map, so it is good only while this value lives and
    // is not changed.
    return it == object.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> JsonValue::integer(std::string_view key) const {
    const JsonValue* value = find(key);
    // A double holds each whole number up to 2^53, about 9.007e15, so below this limit nothing is
    // rounded and the cast fits. 3.0 gives 3; 2.5 gives nullopt.
    if (value == nullptr || value->kind != Kind::Number ||
        value->number != std::floor(value->number) || std::fabs(value->number) > 9.0e15)
        return std::nullopt;
    return static_cast<std::int64_t>(value->number);
}

std::optional<std::string> JsonValue::text(std::string_view key) const {
    const JsonValue* value = find(key);
    if (value == nullptr || value->kind != Kind::String)
        return std::nullopt;
    return value->string;
}

std::optional<JsonValue> parseJson(std::string_view text) {
    if (text.size() > kMaxText)
        return std::nullopt;
    // The tree holds its own copies of the texts, so the caller may drop the input afterwards.
    return Reader(text).document();
}
