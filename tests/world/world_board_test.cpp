// The world board from the desktop game's side, on the real binaries: vantrel headless with
// --server, against vantrel-server on SQLite in a temporary folder on a free port. A score
// turned on at the score board is sent and comes back as the world board's row with the
// player's rank; another player's game sees it and races its ghost; with the server down a
// score waits in the queue and goes once the server is up (and one the queue cannot keep is
// still sent); an edited run is refused, leaves the queue and the game says why. The virtual clock
// waits for the server's answers at each frame, so the dumps are the same on every run.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/plist.h"
#include "run_file.h"
#include "support/run_game.h"
#include "support/server_process.h"
#include "world_json.h"
#include "world_queue.h"

namespace {

namespace fs = std::filesystem;
using testgame::GameDir;
using testgame::GameRun;
using testgame::ServerProcess;

// Held level, the car meets the tyres: three crashes by about 11 s, then the score question;
// YES, a name, OK: the score board (its WORLD / LOCAL switch at 2, 190 and the setting's icon
// at 24, 346, beside the table).
std::string raceAndName(const std::string& name) {
    return "at 2.5 tap 120 104\n"
           "at 14 alert-button 0\n"
           "at 14.5 text " +
           name +
           "\n"
           "at 15 alert-button 0\n";
}
constexpr const char* kTapWorldOn = "tap 40 362";
constexpr const char* kTapWorld = "tap 39 203";

GameRun play(const GameDir& dir, const std::string& script, const std::string& server,
             std::vector<std::string> extra = {}) {
    testgame::RunOptions options;
    options.extraArgs = {"--server", server};
    options.extraArgs.insert(options.extraArgs.end(), extra.begin(), extra.end());
    return testgame::runGame(dir, script, options);
}

nlohmann::json dumpOf(const GameDir& dir, const std::string& name) {
    return nlohmann::json::parse(testgame::readText(dir.path(name)));
}

/// Every text of the dump's views (labels, rows of tables), depth first.
void texts(const nlohmann::json& views, std::vector<std::string>& out) {
    for (const auto& view : views) {
        if (view.contains("text") && view["text"].is_string())
            out.push_back(view["text"]);
        if (view.contains("rows"))
            for (const auto& row : view["rows"])
                for (const auto& text : row) out.push_back(text);
        if (view.contains("children"))
            texts(view["children"], out);
    }
}
std::vector<std::string> textsOf(const nlohmann::json& dump) {
    std::vector<std::string> out;
    texts(dump["views"], out);
    return out;
}
bool showsTextStarting(const nlohmann::json& dump, const std::string& start) {
    for (const auto& text : textsOf(dump))
        if (text.starts_with(start))
            return true;
    return false;
}

/// The score board's rows as the dump gives them.
std::vector<std::vector<std::string>> boardRows(const nlohmann::json& dump) {
    for (const auto& view : dump["views"][0]["children"])
        if (view["class"] == "UITableView")
            return view["rows"].get<std::vector<std::vector<std::string>>>();
    return {};
}

/// GET on the server, parsed.
nlohmann::json serverGet(const ServerProcess& server, const std::string& path) {
    httplib::Client client("127.0.0.1", server.port());
    const auto answer = client.Get(path.c_str());
    if (!answer || answer->status != 200)
        return nullptr;
    return nlohmann::json::parse(answer->body);
}

/// The world board's setting on, as the player leaves it.
void writeWorldOn(const GameDir& dir) {
    auto root = platform::PlistValue::makeDict();
    root.set("worldBoard", platform::PlistValue::makeString("YES"));
    testgame::writeText(dir.data() / "WorldBoard.txt", platform::toPlistXml(root));
}

std::size_t waiting(const GameDir& dir) {
    return world_queue(dir.data()).waiting().size();
}

TEST(WorldBoardDesktop, TurnedOnAtTheBoardSendsTheScoreAndAnotherPlayerRacesItsGhost) {
    GameDir serverDir;
    ServerProcess server(serverDir, {});
    ASSERT_GT(server.port(), 0) << testgame::readText(serverDir.path("stderr.txt"));

    GameDir ann;
    const GameRun first = play(ann,
                               raceAndName("Ann") +
                                   "at 15.5 dump local.json\n"
                                   "at 15.6 " +
                                   kTapWorldOn +
                                   "\n"  // the run just recorded goes
                                   "at 15.8 " +
                                   kTapWorld +
                                   "\n"
                                   "at 16.2 dump world.json\n"
                                   "at 16.4 terminate\n",
                               server.url());
    ASSERT_EQ(first.status, 0) << testgame::describe(first);

    const nlohmann::json local = dumpOf(ann, "local.json");
    ASSERT_EQ(local["scene"], "score_screen");
    EXPECT_EQ(local["fields"]["bworld"], false);
    const nlohmann::json world = dumpOf(ann, "world.json");
    EXPECT_EQ(world["fields"]["bworld"], true);
    const auto rows = boardRows(world);
    ASSERT_EQ(rows.size(), 1u) << world["views"].dump();
    EXPECT_EQ(rows[0][0], "Ann");
    const std::string score = rows[0][1];
    EXPECT_EQ(score, world["store"]["arrScore"][0]);  // the server's score is the game's
    EXPECT_TRUE(showsTextStarting(world, "#1")) << "no world rank shown";
    EXPECT_EQ(waiting(ann), 0u);

    const nlohmann::json board = serverGet(server, "/api/v1/boards/all");
    ASSERT_TRUE(board.is_object());
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["name"], "Ann");
    EXPECT_EQ(std::to_string(board["entries"][0]["score"].get<int>()), score);
    const std::string settings = testgame::readText(ann.data() / "WorldBoard.txt");
    EXPECT_NE(settings.find("<key>bestRun</key>"), std::string::npos) << settings;

    // Another player, the world board on from the start: their own score goes at once, and
    // Ann's row on the world board opens her run: Race Ghost (after Watch) races its ghost.
    GameDir bob;
    writeWorldOn(bob);
    const GameRun second = play(bob,
                                raceAndName("Bob") + "at 15.5 " + kTapWorld +
                                    "\n"
                                    "at 16 dump world.json\n",
                                server.url(), {"--seed", "2"});
    ASSERT_EQ(second.status, 0) << testgame::describe(second);
    const nlohmann::json seen = dumpOf(bob, "world.json");
    const auto both = boardRows(seen);
    ASSERT_EQ(both.size(), 2u) << seen["views"].dump();
    const auto annsRow =
        std::find_if(both.begin(), both.end(), [](const auto& row) { return row[0] == "Ann"; });
    ASSERT_NE(annsRow, both.end());

    const float rowY = 186 + 52 * static_cast<float>(annsRow - both.begin()) + 26;
    const GameRun ghost = play(bob,
                               raceAndName("Bob") + "at 15.5 " + kTapWorld + "\n" +
                                   "at 16 tap 190 " + std::to_string(rowY) +
                                   "\n"
                                   "at 16.3 dump choices.json\n"
                                   "at 16.4 alert-button 1\n"
                                   "at 17 dump race.json\n",
                               server.url(), {"--seed", "3"});
    ASSERT_EQ(ghost.status, 0) << testgame::describe(ghost);
    const nlohmann::json choices = dumpOf(bob, "choices.json");
    ASSERT_FALSE(choices["alerts"].empty()) << choices["views"].dump();
    EXPECT_EQ(choices["alerts"][0]["title"], "Ann");
    const nlohmann::json race = dumpOf(bob, "race.json");
    EXPECT_EQ(race["scene"], "HelloWorld");
    ASSERT_EQ(race["nodes"].size(), 2u) << "no ghost beside the race";
    EXPECT_EQ(race["nodes"][1]["kind"], "sprite");
}

TEST(WorldBoardDesktop, TheDailyRaceShowsTheDaysWorldBoardAndRacesTheWorldsBestGhost) {
    GameDir serverDir;
    ServerProcess server(serverDir, {});
    ASSERT_GT(server.port(), 0);
    // Today's daily race (the menu's daily button, then RACE), no steering: lost in under a
    // minute; the score goes to the day's world board.
    GameDir ann;
    writeWorldOn(ann);
    const GameRun raced = play(ann,
                               "at 2.5 tap 278 444\nat 3 tap 38 394\n"
                               "at 61 alert-button 0\nat 62 text Ann\nat 63 alert-button 0\n"
                               "at 63.5 terminate\n",
                               server.url());
    ASSERT_EQ(raced.status, 0) << testgame::describe(raced);
    EXPECT_EQ(waiting(ann), 0u);

    // Another player's daily screen, its world board shown; RACE races the world's best of
    // the day, whose ghost drives beside the race (this machine has no run of the day).
    GameDir bob;
    const GameRun second = play(bob,
                                "at 2.5 tap 278 444\n"
                                "at 3 " +
                                    std::string(kTapWorld) +
                                    "\n"
                                    "at 3.3 dump daily.json\n"
                                    "at 3.5 tap 38 394\n"
                                    "at 3.8 dump race.json\n",
                                server.url());
    ASSERT_EQ(second.status, 0) << testgame::describe(second);
    const nlohmann::json daily = dumpOf(bob, "daily.json");
    ASSERT_EQ(daily["scene"], "daily_screen");
    const auto rows = boardRows(daily);
    ASSERT_EQ(rows.size(), 1u) << daily["views"].dump();
    EXPECT_EQ(rows[0][0], "Ann");
    const nlohmann::json race = dumpOf(bob, "race.json");
    EXPECT_EQ(race["scene"], "HelloWorld");
    ASSERT_EQ(race["nodes"].size(), 2u) << "no ghost of the world's best";
}

TEST(WorldBoardDesktop, AScoreWaitsWhileTheServerIsDownAndGoesOnceItIsUp) {
    GameDir serverDir;
    GameDir game;
    writeWorldOn(game);
    // Where the server will be: a port free now, with nothing listening yet.
    int port = 0;
    {
        ServerProcess probe(serverDir, {});
        port = probe.port();
        ASSERT_GT(port, 0);
        probe.stop();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    const GameRun offline =
        play(game, raceAndName("Cy") + "at 15.5 dump board.json\n" + "at 15.6 terminate\n", url);
    ASSERT_EQ(offline.status, 0) << testgame::describe(offline);
    EXPECT_EQ(waiting(game), 1u);
    const nlohmann::json board = dumpOf(game, "board.json");
    EXPECT_EQ(board["store"]["arrPlayerName"][0], "Cy");  // on the local board all along
    EXPECT_TRUE(showsTextStarting(board, "World board not reached")) << board["views"].dump();

    ServerProcess server(serverDir, {"--port", std::to_string(port)});
    ASSERT_EQ(server.port(), port);
    const GameRun online = play(game, "at 2.4 dump menu.json\nat 2.5 terminate\n", url);
    ASSERT_EQ(online.status, 0) << testgame::describe(online);
    EXPECT_EQ(waiting(game), 0u);
    const nlohmann::json entries = serverGet(server, "/api/v1/boards/all");
    ASSERT_TRUE(entries.is_object());
    ASSERT_EQ(entries["entries"].size(), 1u);
    EXPECT_EQ(entries["entries"][0]["name"], "Cy");
    EXPECT_FALSE(showsTextStarting(dumpOf(game, "menu.json"), "World board not reached"));
}

TEST(WorldBoardDesktop, AnEditedRunIsRefusedLeavesTheQueueAndTheGameSaysWhy) {
    GameDir serverDir;
    ServerProcess server(serverDir, {});
    ASSERT_GT(server.port(), 0);
    GameDir game;
    // A race of its own, world board off: its run is kept behind the board's row.
    const GameRun raced = play(game, raceAndName("Dee") + "at 15.5 terminate\n", server.url());
    ASSERT_EQ(raced.status, 0) << testgame::describe(raced);
    std::string bytes;
    for (const auto& entry : fs::directory_iterator(game.data() / "runs"))
        if (entry.path().filename().string().starts_with("board-"))
            bytes = testgame::readText(entry.path());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    DecodedRun decoded = decodeRun(std::span<const std::uint8_t>(data, bytes.size()));
    ASSERT_TRUE(decoded) << decoded.error;
    decoded.run->outcome.score += 1000;
    ASSERT_TRUE(world_queue(game.data()).add(encodeRun(*decoded.run)));

    writeWorldOn(game);
    const GameRun sent = play(game, "at 2.4 dump menu.json\nat 2.5 terminate\n", server.url());
    ASSERT_EQ(sent.status, 0) << testgame::describe(sent);
    EXPECT_EQ(waiting(game), 0u);
    EXPECT_TRUE(showsTextStarting(dumpOf(game, "menu.json"), "Not on the world board:"))
        << dumpOf(game, "menu.json")["views"].dump();
    EXPECT_NE(sent.err.find("refused"), std::string::npos) << sent.err;
    const nlohmann::json entries = serverGet(server, "/api/v1/boards/all");
    ASSERT_TRUE(entries.is_object());
    EXPECT_TRUE(entries["entries"].empty());
}

TEST(WorldBoardDesktop, AScoreTheQueueCannotKeepIsStillSent) {
    GameDir serverDir;
    ServerProcess server(serverDir, {});
    ASSERT_GT(server.port(), 0);
    GameDir game;
    writeWorldOn(game);
    testgame::writeText(game.data() / "world-queue", "a file where the queue's folder goes");
    const GameRun raced = play(game, raceAndName("Eve") + "at 15.5 terminate\n", server.url());
    ASSERT_EQ(raced.status, 0) << testgame::describe(raced);
    EXPECT_NE(raced.err.find("world-queue is not a folder"), std::string::npos) << raced.err;
    const nlohmann::json entries = serverGet(server, "/api/v1/boards/all");
    ASSERT_TRUE(entries.is_object());
    ASSERT_EQ(entries["entries"].size(), 1u);
    EXPECT_EQ(entries["entries"][0]["name"], "Eve");
}

TEST(WorldQueue, HoldsTheNewestRunsUpToItsBoundInTheirOrder) {
    GameDir dir;
    world_queue queue(dir.data());
    for (std::uint8_t i = 0; i < world_queue::kMaxWaiting + 5; ++i)
        ASSERT_TRUE(queue.add({i, 1, 2}));
    const auto files = queue.waiting();
    ASSERT_EQ(files.size(), world_queue::kMaxWaiting);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(queue.read(files[i]).value().at(0)), i + 5);
    // Only the queue's own files are taken off it.
    queue.remove(dir.data() / "SelectedColor.txt");
    queue.remove(files.front());
    EXPECT_EQ(queue.waiting().size(), world_queue::kMaxWaiting - 1);
    EXPECT_FALSE(queue.add(std::vector<std::uint8_t>(world_queue::kMaxRunBytes + 1)));
}

TEST(WorldJson, ReadsTheServersAnswersAndRefusesWhatIsNotJson) {
    const auto board = parseJson(
        R"({"entries": [{"rank": 1, "name": "Ann \u00e9\ud83d\ude00", "score": 930, "id": 4}]})");
    ASSERT_TRUE(board);
    const JsonValue& row = board->find("entries")->array.at(0);
    EXPECT_EQ(row.integer("rank"), 1);
    EXPECT_EQ(row.text("name"), "Ann \xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(row.integer("score"), 930);
    EXPECT_EQ(row.text("score"), std::nullopt);
    EXPECT_EQ(parseJson(R"({"error": "a \"quoted\" reason", "ok": false})")->text("error"),
              "a \"quoted\" reason");
    for (const char* bad : {"", "{", "{\"a\": 1} x", "{\"a\" 1}", "[1,]", "\"\x01\"",
                            "{\"a\": \"\\ud800\"}", "<html>404</html>"}) {
        EXPECT_FALSE(parseJson(bad)) << bad;
    }
    EXPECT_FALSE(parseJson(std::string(40, '[') + std::string(40, ']')));
}

}  // namespace
