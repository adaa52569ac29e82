/*
 * Converts between property list bytes and PlistValue trees, with libplist doing the reading and
 * writing. parsePlist checks the raw bytes against the limits, lets libplist build its tree, and
 * has convert copy that into values that own their data. toPlistXml goes the other way: build
 * makes a libplist tree, which is then written as XML. Libplist's nodes, strings and iterators
 * stay inside these functions, each released here. Kinds with no counterpart in PlistValue become
 * Kind::Other and are left out on writing.
 */
#include "platform/plist.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/plist_limits.h"

namespace platform {

namespace {

// Frees the node with everything below it, so a PlistPtr may only hold a node that has no parent.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using MallocPtr = std::unique_ptr<T, MallocFree>;

// Copies a node and all below it. The root is depth 0, so nesting down to kMaxPlistDepth is
// accepted; one level deeper fails the whole conversion, as each caller passes the nullopt up. The
// bound also limits the recursion here.
std::optional<PlistValue> convert(plist_t node, int depth) {
    if (depth > kMaxPlistDepth)
        return std::nullopt;
    PlistValue value;
    switch (plist_get_node_type(node)) {
        case PLIST_STRING:
        case PLIST_KEY: {
            char* raw = nullptr;
            // Keys and strings are read through separate calls, and both end as Kind::String. A
            // null text leaves the string empty.
            if (plist_get_node_type(node) == PLIST_KEY) {
                plist_get_key_val(node, &raw);
            } else {
                plist_get_string_val(node, &raw);
            }
            MallocPtr<char> text(raw);
            value.kind = PlistValue::Kind::String;
            if (text)
                value.string = text.get();
            break;
        }
        case PLIST_ARRAY: {
            value.kind = PlistValue::Kind::Array;
            value.array.reserve(plist_array_get_size(node));
            // Walked with an iterator: an item by index costs a walk from the front.
            plist_array_iter rawIter = nullptr;
            plist_array_new_iter(node, &rawIter);
            // Owns the iterator so that the early returns free it too; the loop goes on using
            // rawIter.
            MallocPtr<void> iter(rawIter);
            if (!iter)
                return std::nullopt;
            for (;;) {
                plist_t item = nullptr;
                plist_array_next_item(node, rawIter, &item);
                if (item == nullptr)
                    break;
                auto converted = convert(item, depth + 1);
                if (!converted)
                    return std::nullopt;
                value.array.push_back(std::move(*converted));
            }
            break;
        }
        case PLIST_DICT: {
            value.kind = PlistValue::Kind::Dict;
            plist_dict_iter rawIter = nullptr;
            plist_dict_new_iter(node, &rawIter);
            MallocPtr<void> iter(rawIter);
            if (!iter)
                return std::nullopt;
            for (;;) {
                char* rawKey = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, rawIter, &rawKey, &item);
                // The key is a copy the caller must free, which happens at the end of each round.
                MallocPtr<char> key(rawKey);
                if (!key || item == nullptr)
                    break;
                auto converted = convert(item, depth + 1);
                if (!converted)
                    return std::nullopt;
                value.dict.emplace_back(key.get(), std::move(*converted));
            }
            break;
        }
        case PLIST_UINT: {
            // libplist keeps every integer as 64 bits; negative ones come back as their
            // two's complement.
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            value.kind = PlistValue::Kind::Integer;
            // -1 arrives as 2^64 - 1, and the cast turns it back into -1.
            value.integer = static_cast<std::int64_t>(v);
            break;
        }
        case PLIST_REAL: {
            value.kind = PlistValue::Kind::Real;
            plist_get_real_val(node, &value.real);
            break;
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            value.kind = PlistValue::Kind::Boolean;
            value.boolean = b != 0;
            break;
        }
        default:
            // The content is not kept, but the value still holds its place in its array or
            // dictionary.
            value.kind = PlistValue::Kind::Other;
            break;
    }
    return value;
}

/// A libplist node for a value; null for Kind::Other (which has no XML form of its own).
plist_t build(const PlistValue& value) {
    switch (value.kind) {
        case PlistValue::Kind::String:
            return plist_new_string(value.string.c_str());
        case PlistValue::Kind::Array: {
            PlistPtr array(plist_new_array());
            for (const auto& item : value.array) {
                // An item without a node is skipped, so a string, an Other and a string give an
                // array of two. Appending hands child over to the array, which frees it from then
                // on.
                if (plist_t child = build(item))
                    plist_array_append_item(array.get(), child);
            }
            return array.release();
        }
        case PlistValue::Kind::Dict: {
            PlistPtr dict(plist_new_dict());
            for (const auto& [key, item] : value.dict) {
                if (plist_t child = build(item)) {
                    plist_dict_set_item(dict.get(), key.c_str(), child);
                }
            }
            return dict.release();
        }
        case PlistValue::Kind::Integer:
            return plist_new_uint(static_cast<uint64_t>(value.integer));
        case PlistValue::Kind::Real:
            return plist_new_real(value.real);
        case PlistValue::Kind::Boolean:
            return plist_new_bool(value.boolean ? 1 : 0);
        case PlistValue::Kind::Other:
            break;
    }
    return nullptr;
}

}  // namespace

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.kind = Kind::String;
    v.string = std::move(s);
    return v;
}

PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
    PlistValue v;
    v.kind = Kind::Array;
    v.array = std::move(items);
    return v;
}

PlistValue PlistValue::makeDict() {
    PlistValue v;
    v.kind = Kind::Dict;
    return v;
}

PlistValue PlistValue::makeInteger(std::int64_t i) {
    PlistValue v;
    v.kind = Kind::Integer;
    v.integer = i;
    return v;
}

// Searches from the front and returns the first match. The pointer leads into this value's own
// dict, so it may dangle once set adds a key.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (kind != Kind::Dict)
        return nullptr;
    for (const auto& [k, v] : dict) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

void PlistValue::set(std::string key, PlistValue value) {
    if (kind == Kind::Other)
        kind = Kind::Dict;  // a default-made value becomes a dictionary
    // A key already there keeps its place and gets the new value; a new key goes last.
    for (auto& [k, v] : dict) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    dict.emplace_back(std::move(key), std::move(value));
}

std::optional<PlistValue> parsePlist(std::string_view bytes) {
    // plist_from_memory takes a 32-bit length, so a larger size would be cut down by the cast
    // below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    // The limits are tested on the bytes themselves, before libplist spends memory or stack on a
    // tree; convert's depth check comes only after that tree exists.
    if (isBinaryPlist(bytes)) {
        if (!binaryPlistWithinLimits(bytes))
            return std::nullopt;
    } else if (bytes.find('\0') != std::string_view::npos) {
        // XML text never holds a NUL byte; libplist would read one into a string and then
        // trip over it.
        return std::nullopt;
    } else if (!xmlPlistWithinLimits(bytes)) {
        return std::nullopt;
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    PlistPtr root(raw);
    if (!root)
        return std::nullopt;
    return convert(root.get(), 0);
}

std::string toPlistXml(const PlistValue& value) {
    PlistPtr root(build(value));
    // A value of Kind::Other has no node, so it is written as an empty dictionary.
    if (!root)
        root.reset(plist_new_dict());
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (xml == nullptr)
        return {};
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

}  // namespace platform
