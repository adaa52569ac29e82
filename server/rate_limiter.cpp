/*
 * Lets a submission through only while its address has fewer than perMinute_ accepted times in the
 * last 60 seconds.
 */
#include "rate_limiter.h"

namespace server {

bool RateLimiter::allow(const std::string& address, std::int64_t nowMs) {
    constexpr std::int64_t kWindow = 60'000;
    std::lock_guard lock(mutex_);
    if (nowMs - lastSweep_ > kWindow) {
        std::erase_if(seen_, [&](const auto& entry) {
            return entry.second.empty() || nowMs - entry.second.back() >= kWindow;
        });
        lastSweep_ = nowMs;
    }
    auto& times = seen_[address];
    while (!times.empty() && nowMs - times.front() >= kWindow) {
        times.pop_front();
    }
    // With a limit of 2 and times 0 and 30000, a call at 59999 is refused and one at 60000
    // allowed. A refusal is not recorded, so retrying does not lengthen the wait.
    if (static_cast<int>(times.size()) >= perMinute_) {
        return false;
    }
    times.push_back(nowMs);
    return true;
}

}  // namespace server
