#pragma once
// The workers that verify submitted runs: threads of this process taking jobs from the store,
// beside the workers of any other process sharing its PostgreSQL database. A submitter waits
// for its own job's outcome, whichever worker ends it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "board_store.h"
#include "run_checker.h"
#include "server_stats.h"

namespace server {

class VerifyPool {
public:
    /// Starts threads workers (none: this process only queues, others verify). unixNow gives
    /// the time jobs are stamped with.
    VerifyPool(BoardStore& store, const RunChecker& checker, ServerStats& stats, int threads,
               std::function<std::int64_t()> unixNow);
    /// Lets each worker finish the job in its hands, then joins them.
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    /// A job was queued by this process: a waiting worker takes it at once. (Jobs of other
    /// processes are found within 25 ms.)
    void wake();

    /// The job's outcome once a worker has ended it, or nullopt when the timeout passes first
    /// (the job stays queued and is verified later).
    std::optional<JobOutcome> await(std::int64_t jobId, std::chrono::milliseconds timeout);

private:
    void work();
    JobOutcome verify(const Job& job);
    void lookForOthers(std::unique_lock<std::mutex>& lock);

    BoardStore& store_;
    const RunChecker& checker_;
    ServerStats& stats_;
    std::function<std::int64_t()> unixNow_;
    const bool shared_;  // other processes may queue and verify jobs in the store too

    std::mutex mutex_;
    std::condition_variable queued_;  // workers wait here
    // Each submitter waits on its own, woken by the worker that ends its job.
    std::map<std::int64_t, std::condition_variable*> waiting_;
    int wakeups_ = 0;
    bool stopping_ = false;
    // Outcomes of jobs this process's workers ended, until their submitter reads them.
    std::map<std::int64_t, std::pair<JobOutcome, std::chrono::steady_clock::time_point>> ended_;
    std::chrono::steady_clock::time_point lastSweep_{};
    std::chrono::steady_clock::time_point nextLook_{};
    bool looking_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
