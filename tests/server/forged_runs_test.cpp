// Runs the real game recorded, sent to the server with the game's own verification linked in
// (on both backends): the recorded run is accepted with the score the game gave it, and a
// corpus of forgeries made from it, one of each kind, is refused every time, each under its
// own reason, leaving the board as it was.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backends.h"
#include "daily_race.h"
#include "recorded_race.h"
#include "run_file.h"
#include "run_verify.h"
#include "server/api.h"
#include "server/game_run_checker.h"
#include "support/shared_run.h"

namespace {

using nlohmann::json;

constexpr const char* kRace = servertest::kRecordedRace;

// The server's clock stands still at 2027-01-02 12:00 UTC, so the days a test names are the
// server's days whenever it runs.
constexpr std::int64_t kNow = 1798891200;

// Neither reading ever moves, so no minute passes during a test and an address never gets its
// allowance back.
server::ApiClock stillClock() {
    return {[] { return kNow; }, [] { return std::int64_t{0}; }};
}

// A run file is binary; building the string from both ends of the range keeps any zero bytes in
// it.
std::string bytesOf(const ::Run& run) {
    const auto bytes = encodeRun(run);
    return {bytes.begin(), bytes.end()};
}

// The game is played once for the whole suite, and its file and decoded run are shared by the
// tests on both backends. Tests must copy run_ before changing it. The database, store, pool and
// Api are new for each test.
class ForgedRunsTest : public server_test::BackendTest {
protected:
    static void SetUpTestSuite() {
        const auto shared = testgame::sharedRun("ServerRealRun", kRace);
        ASSERT_EQ(shared->result.status, 0) << testgame::describe(shared->result);
        // The race's run, with its name: the newest file of the runs folder.
        std::filesystem::path newest;
        for (const auto& entry : std::filesystem::directory_iterator(shared->dir.data() / "runs")) {
            // The folder is listed in no particular order, so the write times decide.
            if (newest.empty() ||
                entry.last_write_time() > std::filesystem::last_write_time(newest)) {
                newest = entry.path();
            }
        }
        ASSERT_FALSE(newest.empty()) << "the game left no run";
        file_ = testgame::readText(newest);
        // Decoded as well as kept in bytes: the bytes are what the honest submission sends, and
        // the decoded run is what the forgeries are made from.
        auto decoded =
            decodeRun({reinterpret_cast<const std::uint8_t*>(file_.data()), file_.size()});
        ASSERT_TRUE(decoded) << decoded.error;
        run_ = *decoded.run;
    }

    void SetUp() override {
        BackendTest::SetUp();
        // After a skip in the base there is no database to open.
        if (IsSkipped()) {
            return;
        }
        // SetUpTestSuite may have returned early at a failed assertion, leaving the file empty.
        ASSERT_FALSE(file_.empty());
        db_ = open();
        store_ = std::make_unique<server::BoardStore>(*db_);
        // The game's own checker replays each run, so it needs the game's resources.
        checker_ = server::makeGameRunChecker(VANTREL_TEST_RESOURCES);
        pool_ = std::make_unique<server::VerifyPool>(*store_, *checker_, stats_, 2,
                                                     [] { return kNow; });
        // Apart from the log these are the server's default limits, and the rate check near the
        // end of the first test depends on them.
        server::ApiLimits limits;
        limits.log = nullptr;
        api_ =
            std::make_unique<server::Api>(*store_, *pool_, *checker_, stats_, limits, stillClock());
    }

    // The address has no default, because each test has to decide whose allowance a submission
    // uses.
    server::ApiResponse post(const std::string& body, const std::string& address,
                             std::multimap<std::string, std::string> query = {}) {
        return api_->handle(
            {"POST", "/api/v1/runs", std::move(query), "application/octet-stream", body, address});
    }
    // Uses the game's own rule for a day's seed, so that the forged daily runs carry seeds that
    // really belong to their days.
    static std::uint32_t dailySeed(server::DayNumber day) {
        return daily_race::dailySeed(daily_race::civilFromDays(day));
    }

    static inline std::string file_;
    static inline ::Run run_;
    // Declared in the order they depend on one another, so the Api and the pool are gone before
    // the checker, store and database they use.
    server::ServerStats stats_;
    std::unique_ptr<server::Database> db_;
    std::unique_ptr<server::BoardStore> store_;
    std::unique_ptr<server::RunChecker> checker_;
    std::unique_ptr<server::VerifyPool> pool_;
    std::unique_ptr<server::Api> api_;
};

TEST_P(ForgedRunsTest, ForgeriesAreRefusedEveryTimeAndTheGamesRunIsAcceptedWithItsScore) {
    ASSERT_EQ(run_.name, "Ann Lee");
    // If the recorded race were unfinished, the forgery that marks it so would change nothing.
    ASSERT_NE(run_.outcome.end, RaceEnd::Unfinished);
    const server::DayNumber today = server::dayOf(kNow);
    // Changes a copy of the recorded run and encodes it again. The result is still a readable
    // file, so the server has to refuse it for what it says and not for a broken format.
    auto forged = [&](auto change) {
        ::Run run = run_;
        change(run);
        return bytesOf(run);
    };
    struct Forgery {
        const char* kind;
        std::string body;
        std::multimap<std::string, std::string> query;
        int status;
        const char* reason;
    };
    // Forgeries of a race not sent before (its honest run comes after them).
    const std::vector<Forgery> corpus = {
        {"edited score", forged([](::Run& r) { r.outcome.score += 1000; }), {}, 422, "edited"},
        {"edited steps", forged([](::Run& r) { r.outcome.steps -= 60; }), {}, 422, "edited"},
        {"edited inputs",
         forged([](::Run& r) {
             // The claimed outcome stays as it was, so the replay of the mirrored tilts no longer
             // ends the way the file says.
             for (auto& t : r.tilts) t.x = -t.x;
         }),
         {},
         422,
         "edited"},
        {"seed changed", forged([](::Run& r) { r.seed += 1; }), {}, 422, "edited"},
        {"not the daily seed it claims", file_, {{"daily", server::dayText(today)}}, 422, "seed"},
        {"a future day's seed",
         forged([&](::Run& r) { r.seed = dailySeed(today + 1); }),
         {},
         422,
         "future-day"},
        {"a daily run after its day",
         forged([&](::Run& r) { r.seed = dailySeed(today - 2); }),
         {},
         422,
         "late"},
        {"another simulation version",
         forged([](::Run& r) { r.simulationVersion = kSimulationVersion + 1; }),
         {},
         422,
         "version"},
        {"a body over 64 KB", file_ + std::string(64 * 1024, '\0'), {}, 413, "too-large"},
        {"truncated", file_.substr(0, file_.size() / 2), {}, 400, "malformed"},
        {"not a run", std::string("PK\x03\x04 not a run at all"), {}, 400, "malformed"},
        {"a name over 16 characters",
         forged([](::Run& r) { r.name = "Annabelle Leeward"; }),
         {},
         422,
         "name"},
        {"a name with a control character",
         forged([](::Run& r) { r.name = "Ann\tLee"; }),
         {},
         422,
         "name"},
        {"left unfinished",
         forged([](::Run& r) { r.outcome.end = RaceEnd::Unfinished; }),
         {},
         422,
         "unfinished"},
    };
    // A refused run must leave no trace: sent again, it has to get the same reason, and neither be
    // accepted nor be called a duplicate.
    constexpr int kRounds = 3;
    std::map<std::string, std::int64_t> counted;
    int address = 0;
    auto refused = [&](const Forgery& f) {
        // A new address each time keeps the rate limit from answering first.
        const auto response = post(f.body, "10.1.0." + std::to_string(address++), f.query);
        EXPECT_EQ(response.status, f.status) << f.kind << ": " << response.body;
        // Counts run on over all rounds. Four kinds in the corpus are refused as "edited", so that
        // reason stands at 12 after three rounds.
        EXPECT_EQ(stats_.refusals(f.reason), ++counted[f.reason]) << f.kind;
    };
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& f : corpus) {
            refused(f);
        }
    }

    // Accepted although forgeries of the same race came first, so none of them took its place.
    const auto accepted = post(file_, "10.0.0.1");
    ASSERT_EQ(accepted.status, 201) << accepted.body;
    const json answer = json::parse(accepted.body);
    EXPECT_EQ(answer["score"], run_.outcome.score);
    EXPECT_EQ(answer["board"], "all");
    // First because the board was still empty.
    EXPECT_EQ(answer["rank"], 1);
    const auto back =
        api_->handle({"GET", "/api/v1/runs/" + std::to_string(int(answer["id"])), {}, "", "", ""});
    EXPECT_EQ(back.body, file_);

    // The same race again: as it was, under another name, or with its score edited.
    const std::vector<Forgery> again = {
        {"sent twice", file_, {}, 409, "duplicate"},
        {"sent twice under another name",
         forged([](::Run& r) { r.name = "Bob"; }),
         {},
         409,
         "duplicate"},
        {"sent again with its score edited",
         forged([](::Run& r) { r.outcome.score += 1; }),
         {},
         409,
         "duplicate"},
    };
    // The race is now stored, so an edited score is answered as a duplicate, where the corpus had
    // the same kind of edit refused as edited.
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& f : again) {
            refused(f);
        }
    }
    // More than a minute's allowance from one address.
    int limited = 0;
    // Thirty of these are refused as malformed and the 31st for the rate, so unreadable bodies use
    // up the allowance too. Each comparison adds 0 or 1.
    for (int i = 0; i < 31; ++i) {
        limited += post("not a run", "10.2.0.1").status == 429;
    }
    EXPECT_EQ(limited, 1);

    const json board =
        json::parse(api_->handle({"GET", "/api/v1/boards/all", {}, "", "", ""}).body);
    // One entry after all the rounds: neither the forgeries nor the repeats added a row, and the
    // one under another name did not rename it.
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["name"], "Ann Lee");
    // The number refused is worked out from the lists: 14 and 3 kinds, three rounds and the one
    // over the rate make 52.
    std::printf(
        "forged corpus: %zu kinds x %d rounds and 1 over the rate: %zu refused, 0 accepted\n",
        corpus.size() + again.size(), kRounds, (corpus.size() + again.size()) * kRounds + 1);
}

// The game's race played on today's daily seed (its inputs, the outcome its replay gives, as a
// daily race of today would be recorded) goes on today's board.
TEST_P(ForgedRunsTest, ARunOnTodaysDailySeedGoesOnTodaysBoard) {
    const server::DayNumber today = server::dayOf(kNow);
    ::Run run = run_;
    // Another seed makes another race from the same inputs, so the recorded outcome no longer
    // holds.
    run.seed = dailySeed(today);
    // A blank outcome with the highest step count takes the place of the old one until the replay
    // below gives the real one.
    run.outcome = {0, kMaxRunSteps, RaceEnd::Unfinished};
    const VerifyResult played = verifyRun(run, VANTREL_TEST_RESOURCES);
    ASSERT_TRUE(played.played) << played.error;
    // An unfinished race would be refused, so the recorded inputs must bring this one to an end as
    // well.
    ASSERT_NE(played.end, RaceEnd::Unfinished);
    // This race may end sooner than the recorded one. If it ended after 500 steps, inputs up to
    // step 499 stay and later ones go, as a recording would have stopped there.
    std::erase_if(run.tilts, [&](const RunTilt& t) { return t.step >= played.steps; });
    std::erase_if(run.events, [&](const RunEvent& e) { return e.step >= played.steps; });
    // The file must claim just what the replay gives, or the server would refuse it as edited.
    run.outcome = {played.score, played.steps, played.end};

    // Sent without naming a day, so the seed alone has to bring it to today's board.
    const auto accepted = post(bytesOf(run), "10.0.0.1");
    ASSERT_EQ(accepted.status, 201) << accepted.body;
    const json answer = json::parse(accepted.body);
    EXPECT_EQ(answer["score"], played.score);
    EXPECT_EQ(answer["board"], "daily/" + server::dayText(today));
    EXPECT_EQ(answer["rank"], 1);
    const auto board = json::parse(
        api_->handle({"GET", "/api/v1/boards/daily/" + server::dayText(today), {}, "", "", ""})
            .body);
    ASSERT_EQ(board["entries"].size(), 1u);
    // The single row is this very run, not just one with the same score.
    EXPECT_EQ(board["entries"][0]["id"], answer["id"]);
}

SERVER_BACKENDS(ForgedRunsTest);

}  // namespace
