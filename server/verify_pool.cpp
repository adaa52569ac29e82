#include "verify_pool.h"

#include <cstdio>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A job held this long by a worker that never ended it (its process died) is taken again; the
// longest run the game accepts verifies in a few seconds.
constexpr std::int64_t kStaleSeconds = 60;
// Outcomes nobody came to read are dropped after this; a submitter waits far less.
constexpr auto kKeepOutcomes = 1min;
// How often an idle worker looks for jobs queued by other processes, and a submitter for an
// outcome from a worker of another process.
constexpr auto kPollOthers = 25ms;
// An idle worker of a database no other process shares still looks now and then: for jobs
// queued before the server was restarted.
constexpr auto kIdleAlone = 1s;

}  // namespace

VerifyPool::VerifyPool(BoardStore& store, const RunChecker& checker, ServerStats& stats,
                       int threads, std::function<std::int64_t()> unixNow)
    : store_(store),
      checker_(checker),
      stats_(stats),
      unixNow_(std::move(unixNow)),
      shared_(store.shared()) {
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

VerifyPool::~VerifyPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

void VerifyPool::wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakeups_;
    }
    queued_.notify_one();
}

void VerifyPool::work() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Only a shared database has jobs no wake() announces.
            queued_.wait_for(lock, shared_ ? kPollOthers : kIdleAlone,
                             [&] { return stopping_ || wakeups_ > 0; });
            if (stopping_) {
                return;
            }
            if (wakeups_ > 0) {
                --wakeups_;
            }
        }
        // Take jobs until none is left, then wait again.
        for (;;) {
            std::optional<Job> job;
            try {
                job = store_.takeJob(unixNow_());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "vantrel-server: a worker cannot take jobs: %s\n", e.what());
                break;
            }
            if (!job) {
                break;
            }
            JobOutcome outcome;
            try {
                outcome = verify(*job);
            } catch (const std::exception& e) {
                // Left to be taken again once it is stale, at most three times in all.
                std::fprintf(stderr, "vantrel-server: job %lld not ended: %s\n",
                             static_cast<long long>(job->id), e.what());
                continue;
            }
            std::lock_guard lock(mutex_);
            const auto now = Clock::now();
            ended_[job->id] = {outcome, now};
            if (now - lastSweep_ > kKeepOutcomes) {
                std::erase_if(ended_,
                              [&](const auto& e) { return now - e.second.second > kKeepOutcomes; });
                lastSweep_ = now;
                try {
                    store_.requeueJobs(unixNow_() - kStaleSeconds);
                    store_.sweepJobs(unixNow_() - kStaleSeconds);
                } catch (const std::exception&) {
                }
            }
            if (auto waiter = waiting_.find(job->id); waiter != waiting_.end()) {
                waiter->second->notify_one();
            }
            if (stopping_) {
                return;
            }
        }
    }
}

JobOutcome VerifyPool::verify(const Job& job) {
    const auto started = Clock::now();
    const RunReplay replay = checker_.replay(job.file);
    stats_.verified(Clock::now() - started);
    auto refuse = [&](const std::string& refusal, const std::string& message) {
        store_.refuseJob(job.id, refusal, message);
        return JobOutcome{0, refusal, message};
    };
    if (!replay.error.empty()) {
        return refuse("malformed", "the run cannot be played again: " + replay.error);
    }
    if (!replay.matchesRecord) {
        return refuse("edited", "the run's recorded outcome (score " +
                                    std::to_string(replay.recordedScore) +
                                    ") is not what its inputs give (score " +
                                    std::to_string(replay.score) + ")");
    }
    auto read = checker_.read(job.file);
    if (const auto* error = std::get_if<std::string>(&read)) {
        return refuse("malformed", *error);
    }
    const auto& facts = std::get<RunFacts>(read);
    VerifiedRun run{facts.digest, facts.name,       replay.score, replay.steps,    replay.hash,
                    facts.seed,   facts.simVersion, job.day,      job.submittedAt, job.file};
    return store_.completeJob(job.id, run);
}

std::optional<JobOutcome> VerifyPool::await(std::int64_t jobId, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::condition_variable ended;
    std::unique_lock lock(mutex_);
    waiting_[jobId] = &ended;
    struct Leave {
        std::map<std::int64_t, std::condition_variable*>& waiting;
        std::int64_t id;
        ~Leave() { waiting.erase(id); }  // under the lock: it is held whenever this returns
    } leave{waiting_, jobId};
    for (;;) {
        if (auto found = ended_.find(jobId); found != ended_.end()) {
            JobOutcome outcome = found->second.first;
            ended_.erase(found);
            return outcome;
        }
        const auto now = Clock::now();
        if (shared_ && now >= nextLook_ && !looking_) {
            lookForOthers(lock);
            continue;
        }
        if (now >= deadline) {
            return std::nullopt;
        }
        ended.wait_until(lock, shared_ ? std::min(deadline, nextLook_) : deadline);
    }
}

void VerifyPool::lookForOthers(std::unique_lock<std::mutex>& lock) {
    // This process's workers say when they end a job; one of another process is only seen in
    // the store. One submitter looks, every 25 ms, for all of this process's waiting jobs
    // that have ended, in one query over the range of their ids.
    looking_ = true;
    const std::int64_t first = waiting_.begin()->first;
    const std::int64_t last = waiting_.rbegin()->first;
    lock.unlock();
    std::vector<std::pair<std::int64_t, JobOutcome>> found;
    try {
        found = store_.endedJobs(first, last);
    } catch (...) {
        lock.lock();
        looking_ = false;
        throw;
    }
    lock.lock();
    looking_ = false;
    nextLook_ = Clock::now() + kPollOthers;
    for (auto& [id, outcome] : found) {
        if (auto waiter = waiting_.find(id); waiter != waiting_.end() && !ended_.count(id)) {
            ended_[id] = {std::move(outcome), Clock::now()};
            waiter->second->notify_one();
        }
    }
}

}  // namespace server
