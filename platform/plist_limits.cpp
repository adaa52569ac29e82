#include "platform/plist_limits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace {

// --- binary lists ------------------------------------------------------------------------------

std::uint64_t readBigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

/// A binary list's trailer and tables, checked to point inside the file.
class BinaryList {
public:
    /// One object: its marker's kind, and for texts and containers their length (a
    /// dictionary's in pairs) and where their contents start.
    struct Object {
        unsigned kind = 0;  // the marker's high nibble
        std::uint64_t count = 0;
        std::size_t contents = 0;
    };

    bool open(std::string_view bytes) {
        bytes_ = bytes;
        if (bytes.size() < kHeader + kTrailer)
            return false;
        const std::size_t t = bytes.size() - kTrailer;
        offsetSize_ = static_cast<unsigned char>(bytes[t + 6]);
        refSize_ = static_cast<unsigned char>(bytes[t + 7]);
        objects_ = readBigEndian(bytes, t + 8, 8);
        root_ = readBigEndian(bytes, t + 16, 8);
        const std::uint64_t table = readBigEndian(bytes, t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return false;
        if (table < kHeader || table >= t)
            return false;
        table_ = static_cast<std::size_t>(table);
        // Every object has a byte of its own between the header and the offset table.
        return objects_ >= 1 && root_ < objects_ && objects_ <= (t - table_) / offsetSize_ &&
               objects_ <= table_ - kHeader;
    }

    std::uint64_t objects() const { return objects_; }
    std::uint64_t root() const { return root_; }

    /// Object index's kind and extent; false when it runs outside the object area.
    bool object(std::uint64_t index, Object& out) const {
        const std::uint64_t at = readBigEndian(bytes_, table_ + index * offsetSize_, offsetSize_);
        if (at < kHeader || at >= table_)
            return false;
        const unsigned marker = static_cast<unsigned char>(bytes_[at]);
        out.kind = marker >> 4;
        out.count = marker & 0x0F;
        std::size_t pos = static_cast<std::size_t>(at) + 1;
        if (out.count == 0x0F && hasLength(out.kind)) {
            if (pos >= table_)
                return false;
            const unsigned lengthMarker = static_cast<unsigned char>(bytes_[pos]);
            const std::size_t lengthSize = std::size_t{1} << (lengthMarker & 0x0F);
            if ((lengthMarker >> 4) != kUint || lengthSize > 8 || lengthSize > table_ - pos - 1)
                return false;
            out.count = readBigEndian(bytes_, pos + 1, lengthSize);
            pos += 1 + lengthSize;
        }
        out.contents = pos;
        const std::uint64_t room = table_ - pos;
        switch (out.kind) {
            case kUnicode:
                return out.count <= room / 2;
            case kArray:
            case kSet:
                return out.count <= room / refSize_;
            case kDict:
                return out.count <= room / refSize_ / 2;
            default:
                return true;  // the others libplist bounds itself
        }
    }

    static bool isContainer(unsigned kind) {
        return kind == kArray || kind == kSet || kind == kDict;
    }
    /// How many references a container holds (a dictionary's keys, then its values).
    static std::uint64_t references(const Object& o) {
        return o.kind == kDict ? 2 * o.count : o.count;
    }
    /// The container's reference i; false when it names no object.
    bool reference(const Object& o, std::uint64_t i, std::uint64_t& out) const {
        out = readBigEndian(bytes_, o.contents + i * refSize_, refSize_);
        return out < objects_;
    }

    /// libplist asserts (and so aborts the game) when a UTF-16 text holds a U+0000, because its
    /// text then is shorter than its length.
    bool textFreeOfNul(const Object& o) const {
        if (o.kind != kUnicode)
            return true;
        for (std::uint64_t c = 0; c < o.count; ++c)
            if (bytes_[o.contents + 2 * c] == 0 && bytes_[o.contents + 2 * c + 1] == 0)
                return false;
        return true;
    }

private:
    static constexpr std::size_t kHeader = 8;    // "bplist00"
    static constexpr std::size_t kTrailer = 32;  // sizes, counts and the table's place
    static constexpr unsigned kUint = 0x1, kData = 0x4, kString = 0x5, kUnicode = 0x6, kArray = 0xA,
                              kSet = 0xC, kDict = 0xD;

    static bool hasLength(unsigned kind) {
        return kind == kData || kind == kString || kind == kUnicode || isContainer(kind);
    }

    std::string_view bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t root_ = 0;
    std::size_t table_ = 0;
};

// --- XML -------------------------------------------------------------------------------------

/// libplist's XML reader, followed step by step but building nothing: where it stops, what it
/// takes for a tag, and how deep the tree it builds nests. Any text it would refuse ends the
/// walk with a refusal.
class XmlWalk {
public:
    explicit XmlWalk(std::string_view text) : text_(text), end_(text.size()) {}

    bool withinLimits() {
        bool rootSeen = false;
        bool hasContent = false;
        int parentDepth = 0;                 // the tree depth of the container new values go into
        std::vector<std::string_view> path;  // open plist, array and dict elements
        while (pos_ < end_) {
            skipBlanks();
            if (pos_ >= end_)
                break;
            if (text_[pos_] != '<' || ++pos_ >= end_)
                return false;
            if (text_[pos_] == '?') {
                if (!skipPast("?>", true))
                    return false;
                continue;
            }
            if (text_[pos_] == '!') {
                if (!skipDeclaration())
                    return false;
                continue;
            }
            std::string_view tag;
            bool empty = false;
            if (!readTag(tag, empty))
                return false;
            if (tag == "plist") {
                if (path.empty() && rootSeen)
                    return true;  // a second document: libplist stops before it
                if (empty)
                    return false;
                hasContent = false;
                path.push_back(tag);
                continue;
            }
            if (tag == "/plist") {
                if (!hasContent || path.empty() || path.back() != "plist")
                    return false;
                path.pop_back();
                continue;
            }
            if (tag.starts_with('/')) {
                if (path.empty() || path.back() != tag.substr(1))
                    return false;
                path.pop_back();
                if (--parentDepth == 0)
                    return true;  // the root closed: libplist reads no further
                continue;
            }
            const bool container = tag == "array" || tag == "dict";
            if (!container && !isValue(tag))
                return false;
            if (!container && !empty && !skipText(tag))
                return false;
            hasContent = true;
            if (!rootSeen) {
                rootSeen = true;
                if (!container)
                    return true;  // a lone value: libplist is done
                parentDepth = 1;
                if (!empty)
                    path.push_back(tag);
                continue;
            }
            if (container && !empty) {
                if (++parentDepth > kMaxPlistDepth)
                    return false;
                path.push_back(tag);
            }
        }
        return true;
    }

private:
    static bool isValue(std::string_view tag) {
        for (std::string_view name :
             {"integer", "real", "true", "false", "string", "key", "data", "date"})
            if (tag == name)
                return true;
        return false;
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool at(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

    void skipBlanks() {
        while (pos_ < end_ && isBlank(text_[pos_])) ++pos_;
    }

    /// From just past an opening quote to its closing one (or the end).
    void skipQuoted() {
        while (pos_ < end_ && text_[pos_] != '"') ++pos_;
    }

    /// To the first of chars, passing over quoted text when quotes is set.
    void findAny(std::string_view chars, bool quotes) {
        while (pos_ < end_) {
            if (quotes && text_[pos_] == '"') {
                ++pos_;
                skipQuoted();
                if (pos_ >= end_)
                    return;
            }
            if (chars.find(text_[pos_]) != std::string_view::npos)
                return;
            ++pos_;
        }
    }

    /// To just past the next s, passing over quoted text when quotes is set.
    bool skipPast(std::string_view s, bool quotes) {
        while (pos_ + s.size() < end_ && !at(s)) {
            if (quotes && text_[pos_] == '"') {
                ++pos_;
                skipQuoted();
                if (pos_ >= end_)
                    return false;
            }
            ++pos_;
        }
        if (pos_ + s.size() > end_ || !at(s))
            return false;
        pos_ += s.size();
        return true;
    }

    /// A comment or the DOCTYPE (with or without its internal subset), from the '!'.
    bool skipDeclaration() {
        if (end_ - pos_ > 3 && at("!--")) {
            pos_ += 3;
            return skipPast("-->", false);
        }
        if (end_ - pos_ <= 8 || !at("!DOCTYPE"))
            return false;
        pos_ += 8;
        while (pos_ < end_) {
            findAny(" \t\r\n[>", true);
            if (pos_ >= end_)
                return false;
            if (text_[pos_] == '[') {
                return skipPast("]>", true);
            }
            if (text_[pos_] == '>') {
                ++pos_;
                return true;
            }
            skipBlanks();
        }
        return true;
    }

    /// An element's name (without a closing "/" of its own) and whether it closes itself,
    /// from just past its '<' to just past its '>'.
    bool readTag(std::string_view& tag, bool& empty) {
        const std::size_t start = pos_;
        findAny(" \r\n\t<>", false);
        if (pos_ >= end_)
            return false;
        tag = text_.substr(start, pos_ - start);
        if (text_[pos_] != '>')
            findAny("<>", true);
        if (pos_ >= end_ || text_[pos_] != '>')
            return false;
        empty = text_[pos_ - 1] == '/';
        if (empty && pos_ - start - 1 < tag.size())
            tag = tag.substr(0, pos_ - start - 1);
        ++pos_;
        return true;
    }

    /// A value's text up to and past its closing tag, comments and CDATA sections included.
    bool skipText(std::string_view tag) {
        for (;;) {
            while (pos_ < end_ && text_[pos_] != '<') ++pos_;
            if (pos_ >= end_ || ++pos_ >= end_)
                return false;
            if (text_[pos_] == '/')
                break;
            if (text_[pos_] != '!' || ++pos_ + 1 >= end_)
                return false;
            if (at("--")) {
                pos_ += 2;
                if (!skipPast("-->", false))
                    return false;
            } else if (text_[pos_] == '[' && ++pos_ + 8 < end_ && at("CDATA[")) {
                pos_ += 6;
                if (!skipPast("]]>", false))
                    return false;
            } else {
                return false;
            }
        }
        ++pos_;
        if (pos_ + tag.size() >= end_ || !at(tag))
            return false;
        pos_ += tag.size();
        skipBlanks();
        if (pos_ >= end_ || text_[pos_] != '>')
            return false;
        ++pos_;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t end_;
};

}  // namespace

bool isBinaryPlist(std::string_view bytes) {
    return bytes.starts_with("bplist00");
}

bool binaryPlistWithinLimits(std::string_view bytes) {
    BinaryList list;
    if (!list.open(bytes))
        return false;
    // Per object: 0 not reached yet, kOpen while its contents are walked, else 1 + how many
    // values it stands for once every reference is copied out (saturating).
    constexpr std::uint32_t kOpen = UINT32_MAX;
    const std::uint64_t maxValues = std::min<std::uint64_t>(bytes.size(), kOpen - 1);
    std::vector<std::uint32_t> values(static_cast<std::size_t>(list.objects()), 0);
    std::vector<std::uint16_t> depths(static_cast<std::size_t>(list.objects()), 0);

    struct Frame {
        std::uint64_t index;
        BinaryList::Object object;
        std::uint64_t next = 0;     // the next reference to follow
        std::uint64_t values = 1;   // itself and what it holds so far
        std::uint16_t deepest = 0;  // its deepest child's depth
    };
    std::vector<Frame> stack;

    // Reaches object index (the root, or from the container on top of the stack): a leaf is
    // done at once, a container is pushed to be walked. False when the list is to be refused.
    auto reach = [&](std::uint64_t index) {
        if (values[index] == kOpen)
            return false;  // a list that holds itself
        if (values[index] != 0)
            return true;  // reached before: what it stands for is known
        BinaryList::Object object;
        if (!list.object(index, object) || !list.textFreeOfNul(object))
            return false;
        if (!BinaryList::isContainer(object.kind)) {
            values[index] = 1;
            return true;
        }
        if (stack.size() >= static_cast<std::size_t>(kMaxPlistDepth))
            return false;
        values[index] = kOpen;
        stack.push_back({index, object});
        return true;
    };
    // Folds a finished child into the container on top of the stack.
    auto fold = [&](std::uint64_t child) {
        Frame& parent = stack.back();
        parent.deepest = std::max(parent.deepest, depths[child]);
        parent.values += values[child];
        return parent.values <= maxValues;
    };

    if (!reach(list.root()))
        return false;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < BinaryList::references(top.object)) {
            std::uint64_t child = 0;
            const std::size_t height = stack.size();
            if (!list.reference(top.object, top.next++, child) || !reach(child))
                return false;
            if (stack.size() == height && !fold(child))
                return false;
            continue;  // a pushed child is walked before its siblings
        }
        const Frame done = top;
        stack.pop_back();
        depths[done.index] = static_cast<std::uint16_t>(done.deepest + 1);
        values[done.index] = static_cast<std::uint32_t>(done.values);
        if (!stack.empty() && !fold(done.index))
            return false;
    }
    return true;
}

bool xmlPlistWithinLimits(std::string_view bytes) {
    return XmlWalk(bytes).withinLimits();
}

}  // namespace platform
