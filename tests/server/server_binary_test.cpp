// vantrel-server itself, as scripts/server.sh starts it: on SQLite in its data folder, on a
// free port it prints, serving the API with the game's verification and the web build; a
// second start on the same folder keeps the board; SIGTERM stops it cleanly.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "recorded_race.h"
#include "support/server_process.h"
#include "support/shared_run.h"

namespace {

using nlohmann::json;

// Starts the built server program as a child process and checks it from outside, by its HTTP
// answers, files, stderr and exit status. The first test posts a run recorded by the real game,
// stops the server and starts it again on the same folder to find the run still there. The second
// starts it with bad options and expects it to exit by itself with a reason.
constexpr const char* kRace = servertest::kRecordedRace;

using testgame::ServerProcess;  // support/server_process.h

TEST(ServerBinary, ServesThePageAndTheBoardOnSqliteAndStopsCleanly) {
    const auto race = testgame::sharedRun("ServerRealRun", kRace);
    ASSERT_EQ(race->result.status, 0) << testgame::describe(race->result);
    std::string run;
    // The run's file name is not known in full, so it is found by its "board-" prefix. If several
    // match, the last one listed is used.
    for (const auto& entry : std::filesystem::directory_iterator(race->dir.data() / "runs")) {
        if (entry.path().filename().string().starts_with("board-")) {
            run = testgame::readText(entry.path());
        }
    }
    ASSERT_FALSE(run.empty()) << "the race left no run for its board row";

    testgame::GameDir dir;
    std::filesystem::create_directories(dir.path("site"));
    testgame::writeText(dir.path("site/index.html"), "<!doctype html><title>vantrel</title>");
    // Declared outside the block so that the id given by the first server can be compared with the
    // second one's board.
    std::int64_t id = 0;
    {
        // The block ends this server's life before another opens the same data folder.
        ServerProcess server(dir, {"--site", dir.path("site").string()});
        ASSERT_NE(server.port(), 0) << testgame::readText(dir.path("stderr.txt"));
        httplib::Client client("127.0.0.1", server.port());
        auto page = client.Get("/");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_NE(page->body.find("vantrel"), std::string::npos);
        auto accepted = client.Post("/api/v1/runs", run, "application/octet-stream");
        ASSERT_TRUE(accepted);
        ASSERT_EQ(accepted->status, 201) << accepted->body;
        id = json::parse(accepted->body)["id"];
        EXPECT_EQ(server.stop(), 0);
    }
    // No --db was given, so the database is expected in the data folder under its default name.
    EXPECT_TRUE(std::filesystem::exists(dir.data() / "vantrel-server.db"));
    // Started again on the same folder, it has the board it had.
    ServerProcess again(dir, {});
    ASSERT_NE(again.port(), 0) << testgame::readText(dir.path("stderr.txt"));
    httplib::Client client("127.0.0.1", again.port());
    auto board = client.Get("/api/v1/boards/all");
    ASSERT_TRUE(board);
    const auto entries = json::parse(board->body)["entries"];
    // Exactly one entry: the run was neither lost nor added twice by the restart.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["id"], id);
    // The name typed into the game by the recorded script, carried inside the run file.
    EXPECT_EQ(entries[0]["name"], "Ann Lee");
    EXPECT_EQ(client.Get("/")->status, 404);  // no --site: no page
    EXPECT_EQ(again.stop(), 0);
}

TEST(ServerBinary, ABadOptionOrDatabaseIsRefusedWithItsReason) {
    testgame::GameDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--port", "70000"}, "--port takes a number from 0 to 65535"},
        {{"--db", "mysql://x"}, "--db takes sqlite:PATH or postgresql://"},
        {{"--no-http"}, "--no-http verifies jobs queued by other servers"},
        {{"--cert", "/nonexistent.pem"}, "TLS needs both --cert and --key"},
        {{"--db", "sqlite:/nonexistent/folder/x.db"}, "cannot open the SQLite database"},
    };
    for (const auto& c : cases) {
        // The case's arguments follow a valid set, so the bad one is the only reason to fail. In
        // the first case --port appears twice, and the later 70000 has to count.
        std::vector<std::string> args{VANTREL_SERVER_BINARY, "--port", "0", "--data-dir",
                                      dir.data().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const pid_t pid = testgame::startGame(dir, args, {});
        int wstatus = 0;
        // Waits for the program to exit without any signal, so a case that was wrongly accepted
        // would leave the test waiting here.
        waitpid(pid, &wstatus, 0);
        EXPECT_NE(testgame::runStatus(wstatus), 0) << c.says;
        EXPECT_NE(testgame::readText(dir.path("stderr.txt")).find(c.says), std::string::npos)
            << testgame::readText(dir.path("stderr.txt"));
    }
}

}  // namespace
