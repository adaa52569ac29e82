#pragma once
// The server's figures since it started: requests answered, runs accepted, refusals by
// reason, verification work. Safe from any thread.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace server {

class ServerStats {
public:
    void accepted();
    /// A refusal; reason is its short name ("edited", "duplicate", "rate-limited"…).
    void refused(const std::string& reason);
    void verified(std::chrono::nanoseconds took);
    void request();

    std::int64_t refusals(const std::string& reason) const;
    /// {"requests", "accepted", "refused": {reason: n}, "verified", "verify_seconds"}.
    std::string json(std::int64_t waitingJobs) const;

private:
    mutable std::mutex mutex_;
    std::int64_t requests_ = 0;
    std::int64_t accepted_ = 0;
    std::int64_t verified_ = 0;
    std::chrono::nanoseconds verifyTime_{0};
    std::map<std::string, std::int64_t> refused_;
};

}  // namespace server
