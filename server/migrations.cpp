#include "migrations.h"

#include <iterator>
#include <string>

namespace server {
namespace {

// Runs: every accepted run, with the score the server computed from it. day is the daily
// race's "YYYY-MM-DD", or '' for a run of any other seed; digest names the race itself (its
// seed, version and inputs), so the same race sent twice is found whatever name it carries.
// Jobs: runs waiting for a worker, or verified and waiting for their submitter to read the
// outcome; several processes take them from the same table.
constexpr std::string_view kSteps[] = {
    R"sql(
CREATE TABLE runs (
    id {id},
    digest TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    score BIGINT NOT NULL,
    steps BIGINT NOT NULL,
    final_hash TEXT NOT NULL,
    seed BIGINT NOT NULL,
    sim_version BIGINT NOT NULL,
    day TEXT NOT NULL,
    submitted_at BIGINT NOT NULL,
    body {bytes} NOT NULL
);
CREATE INDEX runs_by_score ON runs (score DESC, id);
CREATE INDEX runs_by_day ON runs (day, score DESC, id);
CREATE TABLE jobs (
    id {id},
    state TEXT NOT NULL,
    digest TEXT NOT NULL,
    day TEXT NOT NULL,
    submitted_at BIGINT NOT NULL,
    taken_at BIGINT NOT NULL DEFAULT 0,
    attempts BIGINT NOT NULL DEFAULT 0,
    body {bytes} NOT NULL,
    run_id BIGINT NOT NULL DEFAULT 0,
    refusal TEXT NOT NULL DEFAULT '',
    message TEXT NOT NULL DEFAULT ''
);
CREATE INDEX jobs_by_state ON jobs (state, id);
CREATE INDEX jobs_by_time ON jobs (submitted_at);
CREATE TABLE board_scores (
    board TEXT NOT NULL,
    score BIGINT NOT NULL,
    runs BIGINT NOT NULL,
    PRIMARY KEY (board, score)
);
)sql",
};

constexpr Statement kVersion{"schema_version",
                             "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"};
constexpr Statement kRecord{"schema_record", "INSERT INTO schema_migrations (version) VALUES ($1)"};

int migrateOnce(Database& database) {
    int version = 0;
    database.transaction([&](Transaction& t) {
        t.runScript("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY)");
        if (database.dialect() == Dialect::Postgres) {
            t.runScript("LOCK TABLE schema_migrations IN EXCLUSIVE MODE");
        }
        version = static_cast<int>(t.run(kVersion).at(0).at(0).integer());
        if (version > latestSchemaVersion()) {
            throw DatabaseError("the database has schema version " + std::to_string(version) +
                                ", newer than this server's " +
                                std::to_string(latestSchemaVersion()));
        }
        for (; version < latestSchemaVersion(); ++version) {
            t.runScript(kSteps[version]);
            t.run(kRecord, {std::int64_t{version + 1}});
        }
    });
    return version;
}

}  // namespace

int latestSchemaVersion() {
    return static_cast<int>(std::size(kSteps));
}

int migrate(Database& database) {
    // Two servers starting at once on an empty PostgreSQL can both try to make the version
    // table; the one that loses that race fails once and then finds the table made.
    for (int attempt = 1;; ++attempt) {
        try {
            return migrateOnce(database);
        } catch (const DatabaseError&) {
            if (attempt == 3) {
                throw;
            }
        }
    }
}

}  // namespace server
