#pragma once
// At most a set number of submissions a minute from one address: a sliding window of the
// times each address was last let through. Safe from any thread; its memory stays bounded
// by the addresses seen within one window.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}

    /// Whether a submission from the address at time now (milliseconds, any steady origin) is
    /// within its allowance; a submission let through counts toward it.
    bool allow(const std::string& address, std::int64_t nowMs);

private:
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<std::int64_t>> seen_;
    std::int64_t lastSweep_ = 0;
};

}  // namespace server
