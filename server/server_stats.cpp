/*
 * Keeps running totals behind one mutex: each event method locks, adds and returns, and json()
 * reads them all under a single lock, so its figures belong to the same moment.
 */
#include "server_stats.h"

#include <nlohmann/json.hpp>

namespace server {

void ServerStats::accepted() {
    std::lock_guard lock(mutex_);
    ++accepted_;
}

void ServerStats::refused(const std::string& reason) {
    std::lock_guard lock(mutex_);
    ++refused_[reason];
}

void ServerStats::verified(std::chrono::nanoseconds took) {
    std::lock_guard lock(mutex_);
    ++verified_;
    verifyTime_ += took;
}

void ServerStats::request() {
    std::lock_guard lock(mutex_);
    ++requests_;
}

std::int64_t ServerStats::refusals(const std::string& reason) const {
    std::lock_guard lock(mutex_);
    // A lookup with find adds no entry, so asking about an unseen reason leaves the report
    // unchanged.
    const auto found = refused_.find(reason);
    return found == refused_.end() ? 0 : found->second;
}

std::string ServerStats::json(std::int64_t waitingJobs) const {
    std::lock_guard lock(mutex_);
    // Starting from an explicit object makes "refused" come out as {} rather than null before the
    // first refusal.
    nlohmann::json refused = nlohmann::json::object();
    for (const auto& [reason, count] : refused_) {
        refused[reason] = count;
    }
    return nlohmann::json{
        {"requests", requests_},
        {"accepted", accepted_},
        {"refused", refused},
        {"verified", verified_},
        {"verify_seconds", std::chrono::duration<double>(verifyTime_).count()},
        {"waiting_jobs", waitingJobs},
    }
        .dump();
}

}  // namespace server
