#pragma once
// A few values by key, the least recently used one dropped when a new one would make too many.
// Small by design: a lookup is a map search, and the eviction a walk over the few held.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace platform {

template <class Key, class Value>
class RecentCache {
public:
    explicit RecentCache(std::size_t capacity) : capacity_(capacity) {}

    /// The value held for key (and it becomes the most recent), or null.
    const Value* find(const Key& key) {
        const auto it = entries_.find(key);
        if (it == entries_.end())
            return nullptr;
        it->second.used = ++clock_;
        return &it->second.value;
    }

    const Value& put(const Key& key, Value value) {
        if (entries_.size() >= capacity_ && !entries_.contains(key)) {
            auto oldest = entries_.begin();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->second.used < oldest->second.used)
                    oldest = it;
            entries_.erase(oldest);
        }
        Entry& e = entries_[key];
        e.value = std::move(value);
        e.used = ++clock_;
        return e.value;
    }

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Value value{};
        std::uint64_t used = 0;
    };
    std::size_t capacity_;
    std::uint64_t clock_ = 0;
    std::map<Key, Entry> entries_;
};

}  // namespace platform
