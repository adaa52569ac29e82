// The board's records on both backends: boards ordered by score, equal scores sharing a rank,
// and the rows around a run, the job queue shared by workers, the schema's migrations.

#include "server/board_store.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "backends.h"
#include "server/migrations.h"

namespace {

using server::BoardEntry;
using server::BoardStore;
using server::VerifiedRun;
using server_test::BackendTest;

class BoardStoreTest : public BackendTest {
protected:
    // Stores a run through the queue, as a worker does; returns its id.
    std::int64_t store(BoardStore& s, const std::string& name, std::int64_t score,
                       const std::string& day = "") {
        const std::string digest = "race-" + std::to_string(next_++);
        const auto job = s.addJob(digest, day, 1000, "file of " + name);
        const auto taken = s.takeJob(1000);
        EXPECT_TRUE(taken && taken->id == job);
        VerifiedRun run{digest, name, score, 600, "hash", 7, 1, day, 1000, "file of " + name};
        const auto outcome = s.completeJob(job, run);
        EXPECT_TRUE(outcome.refusal.empty()) << outcome.message;
        return outcome.runId;
    }

    static std::vector<std::string> names(const std::vector<BoardEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            out.push_back(std::to_string(e.rank) + ":" + e.name);
        }
        return out;
    }

    // How the job ended, once it has.
    static std::optional<server::JobOutcome> outcomeOf(BoardStore& s, std::int64_t job) {
        const auto ended = s.endedJobs(job, job);
        return ended.empty() ? std::nullopt : std::optional(ended[0].second);
    }

    int next_ = 0;
};

TEST_P(BoardStoreTest, BoardsRankByScoreWithTiesSharingARankAndKeepDaysApart) {
    auto db = open();
    BoardStore s(*db);
    const auto ann = store(s, "ann", 500);
    const auto bob = store(s, "bob", 900);
    const auto cy = store(s, "cy", 500);  // ties with ann, came later
    const auto dee = store(s, "dee", 100, "2027-01-02");
    const auto eve = store(s, "eve", 700, "2027-01-02");
    store(s, "fay", 999, "2027-01-03");

    // Equal scores share a rank, listed in the order they came.
    EXPECT_EQ(names(s.top("", 10)),
              (std::vector<std::string>{"1:fay", "2:bob", "3:eve", "4:ann", "4:cy", "6:dee"}));
    EXPECT_EQ(names(s.around("", cy, 3)), (std::vector<std::string>{"4:ann", "4:cy", "6:dee"}));
    EXPECT_EQ(names(s.around("", ann, 1)), (std::vector<std::string>{"4:ann"}));
    EXPECT_EQ(names(s.top("", 2)), (std::vector<std::string>{"1:fay", "2:bob"}));
    EXPECT_EQ(names(s.top("2027-01-02", 10)), (std::vector<std::string>{"1:eve", "2:dee"}));
    EXPECT_TRUE(s.top("2027-01-04", 10).empty());

    // A daily run ranks on its day's board; a run of any other seed on the all-time board.
    EXPECT_EQ(s.place(cy)->rank, 4);
    EXPECT_EQ(s.place(ann)->rank, 4);
    EXPECT_EQ(s.place(dee)->rank, 2);
    EXPECT_EQ(s.place(dee)->day, "2027-01-02");
    EXPECT_EQ(s.place(bob)->score, 900);
    EXPECT_FALSE(s.place(12345));
    EXPECT_EQ(s.runFile(eve), "file of eve");
    EXPECT_FALSE(s.runFile(12345));

    // Listings and files read through another connection (a replica's, in production).
    auto replica = open();
    BoardStore reading(*db, replica.get());
    EXPECT_EQ(names(reading.top("2027-01-02", 10)), (std::vector<std::string>{"1:eve", "2:dee"}));
    EXPECT_EQ(reading.runFile(eve), "file of eve");
}

TEST_P(BoardStoreTest, AroundCentresOnTheRunAndGivesAnEndsRowsToTheOtherSide) {
    auto db = open();
    BoardStore s(*db);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 9; ++i) {  // r0 scores 900 (rank 1) … r8 scores 100 (rank 9)
        ids.push_back(store(s, "r" + std::to_string(i), 900 - 100 * i));
    }
    const std::int64_t day = store(s, "d", 50, "2027-01-02");
    struct Case {
        int run;
        std::int64_t limit;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {4, 3, {"4:r3", "5:r4", "6:r5"}},
        {4, 4, {"4:r3", "5:r4", "6:r5", "7:r6"}},  // an even count: the extra row below
        {4, 1, {"5:r4"}},
        {0, 3, {"1:r0", "2:r1", "3:r2"}},  // at the top, the rows go below
        {8, 3, {"8:r7", "9:r8", "10:d"}},
        {1, 5, {"1:r0", "2:r1", "3:r2", "4:r3", "5:r4"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(s.around("", ids[c.run], c.limit)), c.want)
            << "around r" << c.run << " limit " << c.limit;
    }
    // The all-time board holds the daily run, last: the rows go above it. Its day's board
    // holds only that day's runs.
    EXPECT_EQ(names(s.around("", day, 3)), (std::vector<std::string>{"8:r7", "9:r8", "10:d"}));
    EXPECT_EQ(names(s.around("2027-01-02", day, 3)), (std::vector<std::string>{"1:d"}));
    EXPECT_TRUE(s.around("2027-01-02", ids[0], 3).empty());
    EXPECT_TRUE(s.around("", 999999, 3).empty());
}

TEST_P(BoardStoreTest, JobsAreTakenOnceUntilStaleAndEndOnce) {
    auto db = open();
    BoardStore s(*db);
    const auto first = s.addJob("a", "", 100, "one");
    const auto second = s.addJob("b", "2027-01-02", 101, "two");
    EXPECT_EQ(s.waitingJobs(), 2);

    auto job = s.takeJob(200);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->id, first);
    EXPECT_EQ(job->file, "one");
    job = s.takeJob(200);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->id, second);
    EXPECT_EQ(job->day, "2027-01-02");
    EXPECT_FALSE(s.takeJob(201));  // both held
    EXPECT_EQ(s.waitingJobs(), 0);
    s.requeueJobs(150);  // neither was taken that long ago
    EXPECT_FALSE(s.takeJob(202));

    // Their worker died: they are taken again once stale, up to three takes in all.
    s.requeueJobs(250);
    EXPECT_EQ(s.takeJob(300)->id, first);
    EXPECT_EQ(s.takeJob(300)->id, second);
    s.requeueJobs(350);
    EXPECT_EQ(s.takeJob(400)->id, first);
    EXPECT_EQ(s.takeJob(400)->id, second);
    s.requeueJobs(450);
    EXPECT_FALSE(s.takeJob(500));

    EXPECT_FALSE(outcomeOf(s, first));
    s.refuseJob(first, "edited", "the score is not the replay's");
    const auto outcome = outcomeOf(s, first);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->refusal, "edited");
    EXPECT_EQ(outcome->message, "the score is not the replay's");

    // The same race stored twice: the second job ends refused, the board has one row.
    VerifiedRun run{"b", "ann", 10, 60, "h", 1, 1, "", 101, "two"};
    EXPECT_TRUE(s.completeJob(second, run).refusal.empty());
    const auto again = s.addJob("b", "", 102, "two");
    ASSERT_EQ(s.takeJob(800)->id, again);
    EXPECT_EQ(s.completeJob(again, run).refusal, "duplicate");
    EXPECT_EQ(outcomeOf(s, again)->refusal, "duplicate");
    EXPECT_EQ(s.top("", 10).size(), 1u);
    EXPECT_TRUE(s.runWithDigest("b"));
    EXPECT_FALSE(s.runWithDigest("a"));

    const auto waiting = s.addJob("c", "", 900, "three");
    s.sweepJobs(1000);  // ended and abandoned jobs go; a waiting one stays
    EXPECT_FALSE(outcomeOf(s, first));
    EXPECT_FALSE(outcomeOf(s, again));
    EXPECT_EQ(s.takeJob(1000)->id, waiting);
}

// Workers on separate connections (separate processes, on PostgreSQL) share the queue: every
// job is taken by exactly one of them.
TEST_P(BoardStoreTest, WorkersOnSeparateConnectionsTakeEachJobOnce) {
    constexpr int kJobs = 120;
    constexpr int kWorkers = 4;
    auto db = open();
    BoardStore s(*db);
    for (int i = 0; i < kJobs; ++i) {
        s.addJob("job" + std::to_string(i), "", 1, "x");
    }
    std::mutex mutex;
    std::multiset<std::int64_t> taken;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            auto own = open(1);
            BoardStore mine(*own);
            while (auto job = mine.takeJob(10)) {
                std::lock_guard lock(mutex);
                taken.insert(job->id);
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(kJobs));
    EXPECT_EQ(std::set<std::int64_t>(taken.begin(), taken.end()).size(),
              static_cast<std::size_t>(kJobs));
}

TEST_P(BoardStoreTest, MigrationsApplyOnceAndANewerSchemaIsRefused) {
    auto db = open();
    EXPECT_EQ(server::migrate(*db), server::latestSchemaVersion());
    BoardStore s(*db);
    const auto id = store(s, "ann", 5);
    EXPECT_EQ(server::migrate(*db), server::latestSchemaVersion());  // nothing to do, data kept
    EXPECT_EQ(s.place(id)->score, 5);

    constexpr server::Statement kFuture{"test_future",
                                        "INSERT INTO schema_migrations (version) VALUES (999)"};
    db->transaction([&](server::Transaction& t) { t.run(kFuture); });
    EXPECT_THROW(server::migrate(*db), server::DatabaseError);
}

SERVER_BACKENDS(BoardStoreTest);

}  // namespace
