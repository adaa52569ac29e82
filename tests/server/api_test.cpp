// The API's answers on both backends, with runs of text (text_run_checker.h) so that the
// server's own rules stand alone: accepted runs ranked with the server's score, the daily
// boards and their grace, every kind of refusal counted under its reason, and a submitter
// served by a worker of another process.

#include "server/api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "backends.h"
#include "text_run_checker.h"

namespace {

using nlohmann::json;
using server::ApiRequest;
using server::ApiResponse;
using server_test::TextRunChecker;

// 2027-01-02 12:00 UTC.
constexpr std::int64_t kNoon = 1798891200;
// The runs of text take 1000 plus this day number as the day's daily seed.
const server::DayNumber kToday = server::dayOf(kNoon);

// Each test gets an empty board, a pool of two workers and an Api called directly, with no network
// between. The members are declared in the order they depend on one another, so they are destroyed
// the other way round: the Api first, then the pool with its workers, and the store and database
// last.
class ApiTest : public server_test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip in the base's SetUp only returns from that function. Without this check the code
        // below would go on to open a database that was never set up.
        if (IsSkipped()) {
            return;
        }
        db_ = open();
        store_ = std::make_unique<server::BoardStore>(*db_);
        pool_ = std::make_unique<server::VerifyPool>(*store_, checker_, stats_, 2,
                                                     [this] { return now_.load(); });
        // Everything here is held by the fixture, so the pool and the Api share one store, one
        // checker and one set of counts.
        api_ = std::make_unique<server::Api>(*store_, *pool_, checker_, stats_, limits(), clock());
    }

    server::ApiLimits limits() {
        server::ApiLimits limits;
        // The tests rely on this number: a test that sends more than five runs within a minute
        // must spread them over several addresses.
        limits.submissionsPerMinute = 5;
        limits.log = nullptr;
        // A submission waits for its verdict up to this long, so it is generous enough for a slow
        // machine. With working workers the wait ends much sooner.
        limits.verifyTimeout = std::chrono::seconds(20);
        return limits;
    }
    server::ApiClock clock() {
        // Both readings come from now_, the second a thousand times finer, so a test that moves
        // now_ moves them together.
        return {[this] { return now_.load(); }, [this] { return now_.load() * 1000; }};
    }

    ApiResponse post(const std::string& body, const std::string& address = "10.0.0.1",
                     std::multimap<std::string, std::string> query = {},
                     const std::string& type = "application/octet-stream") {
        return api_->handle({"POST", "/api/v1/runs", std::move(query), type, body, address});
    }
    // Reads come from an address that no submission in these tests uses.
    ApiResponse get(const std::string& path, std::multimap<std::string, std::string> query = {}) {
        return api_->handle({"GET", path, std::move(query), "", "", "10.0.0.9"});
    }
    // Parsing throws when an answer is not JSON, which fails the test that asked.
    static json body(const ApiResponse& r) { return json::parse(r.body); }

    // Atomic because the pool's workers read the time on their own threads while a test changes
    // it.
    std::atomic<std::int64_t> now_{kNoon};
    TextRunChecker checker_;
    server::ServerStats stats_;
    std::unique_ptr<server::Database> db_;
    std::unique_ptr<server::BoardStore> store_;
    std::unique_ptr<server::VerifyPool> pool_;
    std::unique_ptr<server::Api> api_;
};

TEST_P(ApiTest, AcceptedRunsAreRankedWithTheServersScoreAndServedBack) {
    const auto ann = post(TextRunChecker::run("ann", "abc"));
    ASSERT_EQ(ann.status, 201) << ann.body;
    // The id is the store's to choose, so it is taken from the answer itself. Comparing the whole
    // object also shows that the answer has no other fields. Three letters score 30, ten for each.
    EXPECT_EQ(body(ann),
              (json{{"id", body(ann)["id"]}, {"score", 30}, {"board", "all"}, {"rank", 1}}));
    const auto bob = post(TextRunChecker::run("bob", "abcdef"), "10.0.0.2");
    ASSERT_EQ(bob.status, 201) << bob.body;
    // Six letters score 60, so bob goes in above ann, who is second from now on.
    EXPECT_EQ(body(bob)["rank"], 1);

    const auto board = get("/api/v1/boards/all");
    ASSERT_EQ(board.status, 200);
    EXPECT_EQ(body(board)["entries"],
              (json{{{"rank", 1}, {"name", "bob"}, {"score", 60}, {"id", body(bob)["id"]}},
                    {{"rank", 2}, {"name", "ann"}, {"score", 30}, {"id", body(ann)["id"]}}}));
    // With a limit of 1 the rows around a run are just its own, although bob stands above it.
    const auto around = get("/api/v1/boards/all",
                            {{"around", std::to_string(int(body(ann)["id"]))}, {"limit", "1"}});
    EXPECT_EQ(body(around)["entries"].at(0)["name"], "ann");
    EXPECT_EQ(body(around)["entries"].size(), 1u);

    const auto file = get("/api/v1/runs/" + std::to_string(int(body(ann)["id"])));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.contentType, "application/octet-stream");
    // The file comes back byte for byte as it was sent.
    EXPECT_EQ(file.body, TextRunChecker::run("ann", "abc"));

    const auto stats = body(get("/api/v1/stats"));
    EXPECT_EQ(stats["accepted"], 2);
    EXPECT_EQ(stats["verified"], 2);
}

TEST_P(ApiTest, TheDailySeedPutsARunOnItsDaysBoardUntilTheGraceEnds) {
    EXPECT_EQ(body(get("/api/v1/daily")), (json{{"date", "2027-01-02"}, {"seed", 1000 + kToday}}));
    // The request names no day: the seed alone puts the run on the daily board.
    const auto today = post(TextRunChecker::run("ann", "ab", 1000 + kToday));
    ASSERT_EQ(today.status, 201) << today.body;
    EXPECT_EQ(body(today)["board"], "daily/2027-01-02");
    // Sent naming its day: the same board.
    const auto named = post(TextRunChecker::run("bob", "abc", 1000 + kToday), "10.0.0.2",
                            {{"daily", "2027-01-02"}});
    ASSERT_EQ(named.status, 201) << named.body;
    // Three letters beat ann's two, 30 to 20.
    EXPECT_EQ(body(named)["rank"], 1);
    EXPECT_EQ(body(get("/api/v1/boards/daily/2027-01-02"))["entries"].size(), 2u);
    // A day without runs still has a board, with an empty list and not an error.
    EXPECT_TRUE(body(get("/api/v1/boards/daily/2027-01-01"))["entries"].empty());

    // Ten minutes into the next day the race of 2027-01-02 is still taken; twenty are too late.
    now_ = server::dayStart(kToday + 1) + 10 * 60;
    // The run is judged by the server's clock, which already shows the next day, so only the grace
    // lets it in.
    EXPECT_EQ(post(TextRunChecker::run("cy", "abcd", 1000 + kToday), "10.0.0.3").status, 201);
    now_ = server::dayStart(kToday + 1) + 20 * 60;
    // A new address and a text not sent before leave lateness as the one reason to refuse it.
    const auto late = post(TextRunChecker::run("dee", "abcde", 1000 + kToday), "10.0.0.4");
    EXPECT_EQ(late.status, 422);
    EXPECT_EQ(body(late)["error"], "the daily race of 2027-01-02 has ended; its board is closed");
}

// One forged or faulty submission of each kind: each is refused with its reason, counted
// under it, and leaves the boards as they were.
TEST_P(ApiTest, ForgedAndFaultySubmissionsAreRefusedAndCounted) {
    // This run must be on the board first: the cases sent twice repeat it, and the check after the
    // loop expects it to be the only entry.
    ASSERT_EQ(post(TextRunChecker::run("ann", "abc")).status, 201);
    struct Case {
        // Shown only when a check fails; the reason below is the name the refusal is counted
        // under.
        const char* what;
        ApiRequest request;
        int status;
        const char* reason;
    };
    // The address stays empty here and is filled in for each case in the loop.
    auto run = [](const std::string& file, std::multimap<std::string, std::string> query = {}) {
        return ApiRequest{
            "POST", "/api/v1/runs", std::move(query), "application/octet-stream", file, ""};
    };
    auto request = [](const char* method, const char* path,
                      std::multimap<std::string, std::string> query = {}) {
        return ApiRequest{method, path, std::move(query), "", "", ""};
    };
    // After the name and text, a run takes its seed, the score it claims and its simulation
    // version. At ten a letter, "abcd" earns 40 and claims 9999, while "abcdefghij" would earn 100
    // and claims 40, so both are refused as edited. A race sent under another name is still a
    // duplicate. Errors in the request itself, such as a wrong method, an unknown path or a bad
    // limit, all count as malformed whatever their status.
    const std::vector<Case> cases = {
        {"edited score", run(TextRunChecker::run("eve", "abcd", 5, 9999)), 422, "edited"},
        {"edited inputs", run(TextRunChecker::run("eve", "abcdefghij", 5, 40)), 422, "edited"},
        {"wrong seed", run(TextRunChecker::run("eve", "ab", 77), {{"daily", "2027-01-02"}}), 422,
         "seed"},
        {"future day's seed", run(TextRunChecker::run("eve", "ab", 1000 + kToday + 1)), 422,
         "future-day"},
        {"future day named",
         run(TextRunChecker::run("eve", "ab", 1000 + kToday + 3), {{"daily", "2027-01-05"}}), 422,
         "future-day"},
        {"daily after its day", run(TextRunChecker::run("eve", "ab", 1000 + kToday - 1)), 422,
         "late"},
        {"sent twice", run(TextRunChecker::run("ann", "abc")), 409, "duplicate"},
        {"sent twice, other name", run(TextRunChecker::run("zed", "abc")), 409, "duplicate"},
        {"other simulation version", run(TextRunChecker::run("eve", "ab", 5, -1, 2)), 422,
         "version"},
        {"body over 64 KB", run(TextRunChecker::run("eve", std::string(65 * 1024, 'a'))), 413,
         "too-large"},
        {"not a run", run("\x01\x02garbage"), 400, "malformed"},
        {"empty body", run(""), 400, "malformed"},
        {"not octet-stream",
         {"POST", "/api/v1/runs", {}, "text/plain", TextRunChecker::run("eve", "ab"), ""},
         415,
         "malformed"},
        {"unknown parameter", run(TextRunChecker::run("eve", "ab"), {{"score", "1"}}), 400,
         "malformed"},
        {"name over 16", run(TextRunChecker::run("abcdefghijklmnopq", "ab")), 422, "name"},
        {"name with a control", run(TextRunChecker::run("a\x01z", "ab")), 422, "name"},
        {"name with DEL", run(TextRunChecker::run("a\x7fz", "ab")), 422, "name"},
        {"name not UTF-8", run(TextRunChecker::run("a\xff", "ab")), 422, "name"},
        {"name overlong UTF-8", run(TextRunChecker::run("\xc0\xaf", "ab")), 422, "name"},
        {"GET the runs", request("GET", "/api/v1/runs"), 405, "malformed"},
        {"POST a board", request("POST", "/api/v1/boards/all"), 405, "malformed"},
        {"unknown path", request("GET", "/api/v1/nothing"), 404, "malformed"},
        {"run id not a number", request("GET", "/api/v1/runs/1x"), 400, "malformed"},
        {"run id zero", request("GET", "/api/v1/runs/0"), 400, "malformed"},
        {"no such run", request("GET", "/api/v1/runs/99999"), 404, "malformed"},
        {"day not a date", request("GET", "/api/v1/boards/daily/2027-02-30"), 400, "malformed"},
        {"limit too big", request("GET", "/api/v1/boards/all", {{"limit", "101"}}), 400,
         "malformed"},
        {"limit negative", request("GET", "/api/v1/boards/all", {{"limit", "-1"}}), 400,
         "malformed"},
        {"around not on the board",
         request("GET", "/api/v1/boards/daily/2027-01-02", {{"around", "1"}}), 404, "malformed"},
    };
    int address = 0;
    std::map<std::string, std::int64_t> counted;
    // Each case is copied, since the list is constant and the request needs its address.
    for (auto c : cases) {
        c.request.address = "10.1.0." + std::to_string(address++);  // each within its allowance
        const auto response = api_->handle(c.request);
        EXPECT_EQ(response.status, c.status) << c.what << ": " << response.body;
        EXPECT_FALSE(body(response)["error"].get<std::string>().empty()) << c.what;
        // The server's counts add up over the whole test, so the expected count grows with each
        // case: the first "edited" must give 1 and the second 2. A refusal counted under another
        // reason shows up here as well.
        EXPECT_EQ(stats_.refusals(c.reason), ++counted[c.reason]) << c.what;
    }
    const auto entries = body(get("/api/v1/boards/all"))["entries"];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["name"], "ann");
    // A duplicate names the run already there.
    EXPECT_EQ(body(post(TextRunChecker::run("ann", "abc"), "10.2.0.1"))["id"], entries[0]["id"]);

    // Sixteen characters of two bytes each make a name.
    std::string sixteen;
    // The name comes to 32 bytes. A limit counted in bytes would refuse it, while the 17 plain
    // letters above are one character too many.
    for (int i = 0; i < 16; ++i) {
        sixteen += "\xc3\x85";
    }
    EXPECT_EQ(post(TextRunChecker::run(sixteen, "xyz"), "10.2.0.2").status, 201);
}

TEST_P(ApiTest, OneAddressGetsItsAllowanceAMinute) {
    for (int i = 0; i < 5; ++i) {
        // The texts run from "a" to "aaaaa", so that none is refused as a duplicate of the one
        // before.
        EXPECT_EQ(post(TextRunChecker::run("ann", std::string(i + 1, 'a'))).status, 201) << i;
    }
    // The sixth within the minute. The same text is then accepted from bob, so the refused run
    // left nothing behind that would make his a duplicate.
    EXPECT_EQ(post(TextRunChecker::run("ann", "b")).status, 429);
    EXPECT_EQ(post(TextRunChecker::run("bob", "b"), "10.0.0.2").status, 201);  // another address
    // The clock is moved by hand, so the test does not wait a real minute.
    now_ += 60;
    EXPECT_EQ(post(TextRunChecker::run("ann", "c")).status, 201);
    EXPECT_EQ(stats_.refusals("rate-limited"), 1);
}

// A server with no workers of its own queues the run; a worker process on its own connection to
// the same PostgreSQL verifies it, and the submitter gets the outcome from the store.
TEST_P(ApiTest, AWorkerOfAnotherProcessServesTheSubmitter) {
    if (!postgres()) {
        GTEST_SKIP() << "a SQLite board belongs to one process: only PostgreSQL is shared";
    }
    // The fixture's api_ was built on this pool, so from here on the test must go through front
    // and not through post() or get().
    pool_.reset();  // this process's workers stop
    // A pool with no workers only puts runs in the queue.
    server::VerifyPool queueOnly(*store_, checker_, stats_, 0, [this] { return now_.load(); });
    server::Api front(*store_, queueOnly, checker_, stats_, limits(), clock());

    // A connection of its own to the same schema stands in for the other process: the two sides
    // share nothing but the data and the checker.
    auto otherDb = open(2);
    server::BoardStore otherStore(*otherDb);
    // Separate counts, so the check at the end can tell which side did the verifying.
    server::ServerStats otherStats;
    server::VerifyPool otherWorkers(otherStore, checker_, otherStats, 1,
                                    [this] { return now_.load(); });
    // This call blocks until the other side's worker has stored an outcome, or until the limit of
    // 20 seconds.
    const auto accepted = front.handle({"POST",
                                        "/api/v1/runs",
                                        {},
                                        "application/octet-stream",
                                        TextRunChecker::run("ann", "ab"),
                                        "a"});
    ASSERT_EQ(accepted.status, 201) << accepted.body;
    EXPECT_EQ(body(accepted)["score"], 20);
    // Two letters earn 20 and this run claims 70, so the refusal has to travel back through the
    // store just as the acceptance did.
    const auto refused = front.handle({"POST",
                                       "/api/v1/runs",
                                       {},
                                       "application/octet-stream",
                                       TextRunChecker::run("bob", "ab", 6, 70),
                                       "b"});
    EXPECT_EQ(refused.status, 422);
    // A refused run counts as verified too, since the worker had to check it: one accepted and one
    // refused make 2.
    EXPECT_EQ(otherStats.json(0).find("\"verified\":2") != std::string::npos, true);
}

TEST_P(ApiTest, ASubmitterWithNoWorkerToServeItIsToldToComeBack) {
    pool_.reset();
    server::VerifyPool queueOnly(*store_, checker_, stats_, 0, [this] { return now_.load(); });
    auto l = limits();
    // No worker will ever answer, so the call waits this out in full; the usual 20 seconds would
    // only slow the test.
    l.verifyTimeout = std::chrono::milliseconds(150);
    server::Api front(*store_, queueOnly, checker_, stats_, l, clock());
    const auto response = front.handle({"POST",
                                        "/api/v1/runs",
                                        {},
                                        "application/octet-stream",
                                        TextRunChecker::run("ann", "ab"),
                                        "a"});
    EXPECT_EQ(response.status, 503);
    // Giving up on the wait counts as a refusal, although the run itself was never judged.
    EXPECT_EQ(stats_.refusals("busy"), 1);
    EXPECT_EQ(store_->waitingJobs(), 1);  // still queued, verified when a worker comes
}

// Without this line the tests above have no backend to run on.
SERVER_BACKENDS(ApiTest);

}  // namespace
