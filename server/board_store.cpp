#include "board_store.h"

#include <algorithm>

#include "migrations.h"

namespace server {
namespace {

// A board orders its runs by score, best first, and equal scores by who was first there.
// Each query exists for the all-time board and for a day's board, so that both use an index.
constexpr Statement kRunWithDigest{"run_with_digest", "SELECT id FROM runs WHERE digest = $1"};
constexpr Statement kAddJob{"add_job",
                            "INSERT INTO jobs (state, digest, day, submitted_at, body) "
                            "VALUES ('pending', $1, $2, $3, $4) RETURNING id"};
constexpr Statement kTakeJob{
    "take_job",
    "UPDATE jobs SET state = 'working', taken_at = $1, attempts = attempts + 1 "
    "WHERE id = (SELECT id FROM jobs WHERE state = 'pending' ORDER BY id LIMIT 1 {skip_locked}) "
    "RETURNING id, day, submitted_at, body"};
constexpr Statement kRequeueJobs{"requeue_jobs",
                                 "UPDATE jobs SET state = 'pending' WHERE state = 'working' AND "
                                 "taken_at < $1 AND attempts < 3"};
constexpr Statement kAddRun{
    "add_run",
    "INSERT INTO runs (digest, name, score, steps, final_hash, seed, sim_version, day, "
    "submitted_at, body) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
    "ON CONFLICT (digest) DO NOTHING RETURNING id"};
// An ended job keeps its outcome for its submitter, not the run's bytes.
constexpr Statement kEndJob{"end_job",
                            "UPDATE jobs SET state = $2, run_id = $3, refusal = $4, message = $5, "
                            "body = $6 WHERE id = $1"};
constexpr Statement kEndedJobs{"ended_jobs",
                               "SELECT id, run_id, refusal, message FROM jobs WHERE id >= $1 AND "
                               "id <= $2 AND state IN ('done', 'refused')"};
constexpr Statement kSweepJobs{
    "sweep_jobs",
    "DELETE FROM jobs WHERE submitted_at < $1 AND (state IN ('done', 'refused') OR "
    "(attempts >= 3 AND taken_at < $1))"};
constexpr Statement kWaitingJobs{"waiting_jobs",
                                 "SELECT COUNT(*) FROM jobs WHERE state = 'pending'"};
constexpr Statement kRunPlace{"run_place", "SELECT day, score FROM runs WHERE id = $1"};
constexpr Statement kRunFile{"run_file", "SELECT body FROM runs WHERE id = $1"};

// A run's rank is 1 + the runs of its board with a higher score (equal scores share a rank,
// listed in the order they came). board_scores keeps how many runs each board has at each
// score ('' is the all-time board), so a rank costs a sum over the distinct scores above it,
// not a count of the runs.
constexpr Statement kCountScore{
    "count_score",
    "INSERT INTO board_scores (board, score, runs) VALUES ($1, $2, 1) "
    "ON CONFLICT (board, score) DO UPDATE SET runs = board_scores.runs + 1"};
constexpr Statement kRunsAbove{
    "runs_above",
    "SELECT COALESCE(SUM(runs), 0) FROM board_scores WHERE board = $1 AND score > $2"};

struct BoardStatements {
    Statement top;    // ($1 limit)
    Statement above;  // ($1 score, $2 id, $3 limit): the nearest runs ahead, nearest first
    Statement from;   // ($1 score, $2 id, $3 limit): the run and those behind it
};

const BoardStatements kAllTime{
    {"all_top", "SELECT id, name, score FROM runs ORDER BY score DESC, id LIMIT $1"},
    {"all_above",
     "SELECT id, name, score FROM runs WHERE score > $1 OR (score = $1 AND id < $2) "
     "ORDER BY score, id DESC LIMIT $3"},
    {"all_from",
     "SELECT id, name, score FROM runs WHERE score < $1 OR (score = $1 AND id >= $2) "
     "ORDER BY score DESC, id LIMIT $3"},
};
// The same with the day as the last parameter.
const BoardStatements kDaily{
    {"day_top", "SELECT id, name, score FROM runs WHERE day = $2 ORDER BY score DESC, id LIMIT $1"},
    {"day_above",
     "SELECT id, name, score FROM runs WHERE day = $4 AND (score > $1 OR (score = $1 AND id < "
     "$2)) ORDER BY score, id DESC LIMIT $3"},
    {"day_from",
     "SELECT id, name, score FROM runs WHERE day = $4 AND (score < $1 OR (score = $1 AND id >= "
     "$2)) ORDER BY score DESC, id LIMIT $3"},
};

const BoardStatements& statementsFor(const std::string& day) {
    return day.empty() ? kAllTime : kDaily;
}

std::vector<SqlParam> withDay(std::vector<SqlParam> params, const std::string& day) {
    if (!day.empty()) {
        params.emplace_back(day);
    }
    return params;
}

std::int64_t rankOf(Transaction& t, const std::string& day, std::int64_t score) {
    return 1 + t.run(kRunsAbove, {day, score}).at(0).at(0).integer();
}

// Rows of a board in order, ranked: a row with the score of the one before shares its rank;
// the first of a listing's scores asks the counts, unless the listing starts at the top.
std::vector<BoardEntry> ranked(Transaction& t, const std::string& day, const SqlRows& rows,
                               bool fromTheTop) {
    std::vector<BoardEntry> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        BoardEntry e{0, row.at(1).text(), row.at(2).integer(), row.at(0).integer()};
        if (!out.empty() && out.back().score == e.score) {
            e.rank = out.back().rank;
        } else {
            e.rank =
                fromTheTop ? static_cast<std::int64_t>(out.size()) + 1 : rankOf(t, day, e.score);
        }
        out.push_back(std::move(e));
    }
    return out;
}

// The queue's own changes need not wait for the disk: a job queued or taken, or a refusal,
// lost in a crash of the database comes back as a job to take again (or a submitter told to
// send again). Only a stored run is committed durably.
void queueChange(Database& database, Transaction& t) {
    if (database.dialect() == Dialect::Postgres) {
        t.runScript("SET LOCAL synchronous_commit TO OFF");
    }
}

}  // namespace

BoardStore::BoardStore(Database& database, Database* reads)
    : database_(database), reads_(reads ? *reads : database) {
    migrate(database_);
}

std::optional<std::int64_t> BoardStore::runWithDigest(const std::string& digest) {
    std::optional<std::int64_t> id;
    database_.transaction([&](Transaction& t) {
        const auto rows = t.run(kRunWithDigest, {digest});
        if (!rows.empty()) {
            id = rows[0].at(0).integer();
        }
    });
    return id;
}

std::int64_t BoardStore::addJob(const std::string& digest, const std::string& day,
                                std::int64_t submittedAt, const std::string& file) {
    std::int64_t id = 0;
    database_.transaction([&](Transaction& t) {
        queueChange(database_, t);
        id = t.run(kAddJob, {digest, day, submittedAt, Bytes{file}}).at(0).at(0).integer();
    });
    return id;
}

std::optional<Job> BoardStore::takeJob(std::int64_t now) {
    std::optional<Job> job;
    database_.transaction([&](Transaction& t) {
        queueChange(database_, t);
        const auto rows = t.run(kTakeJob, {now});
        if (!rows.empty()) {
            const auto& r = rows[0];
            job = Job{r.at(0).integer(), r.at(1).text(), r.at(2).integer(), r.at(3).text()};
        }
    });
    return job;
}

JobOutcome BoardStore::completeJob(std::int64_t jobId, const VerifiedRun& run) {
    JobOutcome outcome;
    database_.transaction([&](Transaction& t) {
        const auto rows =
            t.run(kAddRun, {run.digest, run.name, run.score, run.steps, run.finalHash, run.seed,
                            run.simVersion, run.day, run.submittedAt, Bytes{run.file}});
        if (rows.empty()) {
            outcome = {0, "duplicate", "this run was sent already"};
            t.run(kEndJob, {jobId, std::string("refused"), std::int64_t{0}, outcome.refusal,
                            outcome.message, Bytes{}});
        } else {
            outcome.runId = rows[0].at(0).integer();
            t.run(kCountScore, {std::string(), run.score});
            if (!run.day.empty()) {
                t.run(kCountScore, {run.day, run.score});
            }
            t.run(kEndJob, {jobId, std::string("done"), outcome.runId, std::string(), std::string(),
                            Bytes{}});
        }
    });
    return outcome;
}

void BoardStore::refuseJob(std::int64_t jobId, const std::string& refusal,
                           const std::string& message) {
    database_.transaction([&](Transaction& t) {
        queueChange(database_, t);
        t.run(kEndJob, {jobId, std::string("refused"), std::int64_t{0}, refusal, message, Bytes{}});
    });
}

std::vector<std::pair<std::int64_t, JobOutcome>> BoardStore::endedJobs(std::int64_t first,
                                                                       std::int64_t last) {
    std::vector<std::pair<std::int64_t, JobOutcome>> out;
    database_.transaction([&](Transaction& t) {
        for (const auto& row : t.run(kEndedJobs, {first, last})) {
            out.emplace_back(row.at(0).integer(),
                             JobOutcome{row.at(1).integer(), row.at(2).text(), row.at(3).text()});
        }
    });
    return out;
}

void BoardStore::requeueJobs(std::int64_t takenBefore) {
    database_.transaction([&](Transaction& t) { t.run(kRequeueJobs, {takenBefore}); });
}

void BoardStore::sweepJobs(std::int64_t submittedBefore) {
    database_.transaction([&](Transaction& t) { t.run(kSweepJobs, {submittedBefore}); });
}

std::int64_t BoardStore::waitingJobs() {
    std::int64_t count = 0;
    database_.transaction(
        [&](Transaction& t) { count = t.run(kWaitingJobs).at(0).at(0).integer(); });
    return count;
}

std::optional<RunPlace> BoardStore::place(std::int64_t runId) {
    std::optional<RunPlace> place;
    database_.transaction([&](Transaction& t) {
        const auto rows = t.run(kRunPlace, {runId});
        if (!rows.empty()) {
            const std::string& day = rows[0].at(0).text();
            const std::int64_t score = rows[0].at(1).integer();
            place = RunPlace{day, score, rankOf(t, day, score)};
        }
    });
    return place;
}

std::vector<BoardEntry> BoardStore::top(const std::string& day, std::int64_t limit) {
    std::vector<BoardEntry> out;
    reads_.transaction([&](Transaction& t) {
        out = ranked(t, day, t.run(statementsFor(day).top, withDay({limit}, day)), true);
    });
    return out;
}

std::vector<BoardEntry> BoardStore::around(const std::string& day, std::int64_t runId,
                                           std::int64_t limit) {
    std::vector<BoardEntry> out;
    reads_.transaction([&](Transaction& t) {
        const auto found = t.run(kRunPlace, {runId});
        if (found.empty() || (!day.empty() && found[0].at(0).text() != day)) {
            return;  // the all-time board holds every run, a day's board its own day's
        }
        const std::int64_t score = found[0].at(1).integer();
        const auto& s = statementsFor(day);
        // Half the rows above the run, the rest from it down; at an end of the board the
        // unused rows go to the other side.
        auto below = t.run(s.from, withDay({score, runId, limit}, day));
        const std::int64_t belowRows = static_cast<std::int64_t>(below.size());
        const std::int64_t aboveRows = limit - std::min(belowRows, limit - (limit - 1) / 2);
        auto rows = t.run(s.above, withDay({score, runId, aboveRows}, day));
        const bool fromTheTop = static_cast<std::int64_t>(rows.size()) < aboveRows;
        std::reverse(rows.begin(), rows.end());
        below.resize(std::min(below.size(), static_cast<std::size_t>(limit) - rows.size()));
        rows.insert(rows.end(), below.begin(), below.end());
        out = ranked(t, day, rows, fromTheTop);
    });
    return out;
}

std::optional<std::string> BoardStore::runFile(std::int64_t runId) {
    std::optional<std::string> file;
    reads_.transaction([&](Transaction& t) {
        const auto rows = t.run(kRunFile, {runId});
        if (!rows.empty()) {
            file = rows[0].at(0).text();
        }
    });
    return file;
}

}  // namespace server
