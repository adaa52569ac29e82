#pragma once
// The world board's records: accepted runs and their boards, and the queue of runs waiting
// for verification. Every call is one transaction of prepared statements; the store is safe
// from any thread, and several processes may share one PostgreSQL database.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.h"

namespace server {

/// A run the server verified, as it is stored. score and steps are the server's own.
struct VerifiedRun {
    std::string digest;
    std::string name;
    std::int64_t score = 0;
    std::int64_t steps = 0;
    std::string finalHash;
    std::int64_t seed = 0;
    std::int64_t simVersion = 0;
    std::string day;  // "YYYY-MM-DD" for a daily race, "" otherwise
    std::int64_t submittedAt = 0;
    std::string file;  // the run file as it was sent
};

/// A run waiting for a worker.
struct Job {
    std::int64_t id = 0;
    std::string day;
    std::int64_t submittedAt = 0;
    std::string file;
};

/// How a job ended: with a stored run, or refused (refusal is the short reason a figure
/// counts, message the sentence the submitter reads).
struct JobOutcome {
    std::int64_t runId = 0;
    std::string refusal;
    std::string message;
};

/// A row of a board. Equal scores share a rank (1, 2, 2, 4), listed in the order they came.
struct BoardEntry {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    std::int64_t id = 0;
};

/// Where a stored run stands.
struct RunPlace {
    std::string day;
    std::int64_t score = 0;
    std::int64_t rank = 0;  // on its own board: the day's for a daily run, else the all-time
};

class BoardStore {
public:
    /// Brings the schema up to date. Board listings and run files are read from reads when
    /// given (a read replica of the database; it may lag by a moment), else from database.
    explicit BoardStore(Database& database, Database* reads = nullptr);

    /// The stored run of this race, if there is one.
    std::optional<std::int64_t> runWithDigest(const std::string& digest);

    /// Queues a run for verification; returns the job's id.
    std::int64_t addJob(const std::string& digest, const std::string& day, std::int64_t submittedAt,
                        const std::string& file);

    /// Whether other processes may share the store (PostgreSQL) or not (SQLite).
    bool shared() const { return database_.dialect() == Dialect::Postgres; }

    /// Takes the oldest waiting job, for this worker alone (others pass it by).
    std::optional<Job> takeJob(std::int64_t now);
    /// Puts back in the queue the jobs taken before the time and not ended: their worker
    /// died. A job is taken three times at most.
    void requeueJobs(std::int64_t takenBefore);

    /// Stores the run and ends its job with it, in one transaction. When the same race is
    /// stored already (a copy verified at the same moment), the job is refused as a duplicate
    /// instead. Returns how the job ended.
    JobOutcome completeJob(std::int64_t jobId, const VerifiedRun& run);
    void refuseJob(std::int64_t jobId, const std::string& refusal, const std::string& message);

    /// The jobs with ids from first to last that have ended, with their outcomes.
    std::vector<std::pair<std::int64_t, JobOutcome>> endedJobs(std::int64_t first,
                                                               std::int64_t last);
    /// Removes the jobs submitted before the time that have ended (their submitters have read
    /// the outcome or given up) or were given up (taken three times).
    void sweepJobs(std::int64_t submittedBefore);
    std::int64_t waitingJobs();

    std::optional<RunPlace> place(std::int64_t runId);
    /// The board's best runs, best first; day "" is the all-time board.
    std::vector<BoardEntry> top(const std::string& day, std::int64_t limit);
    /// About limit runs of the board centred on the run (fewer at the board's ends), best
    /// first; empty when the run is not on that board.
    std::vector<BoardEntry> around(const std::string& day, std::int64_t runId, std::int64_t limit);
    /// The run file as it was sent.
    std::optional<std::string> runFile(std::int64_t runId);

private:
    Database& database_;
    Database& reads_;
};

}  // namespace server
