// Any bytes as a request to the world board's API, handled in-process by the server's own
// handlers over an in-memory SQLite board, with the game's own run decoder and verification
// behind them: no crash, no hang, every answer a status the API gives with a JSON body (or a
// run file), and no refusal without its reason.
//
// The input: a first byte choosing the method, then lines for the path, the query
// ("k=v&k=v"), the content type and the rest as the body. The seeds (corpus/server/) hold a
// real run posted whole, so the decoder is reached by mutations of a valid run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "server/api.h"
#include "server/game_run_checker.h"

namespace {

struct World {
    World()
        : database(server::openDatabase("sqlite::memory:")),
          store(*database),
          checker(server::makeGameRunChecker(VANTREL_TEST_RESOURCES)),
          pool(store, *checker, stats, 1, [] { return std::int64_t{1798891200}; }),
          api(store, pool, *checker, stats, limits(),
              {[] { return std::int64_t{1798891200}; }, [] { return std::int64_t{0}; }}) {}

    static server::ApiLimits limits() {
        server::ApiLimits l;
        l.submissionsPerMinute = 1 << 30;
        l.log = nullptr;
        return l;
    }

    std::unique_ptr<server::Database> database;
    server::BoardStore store;
    server::ServerStats stats;
    std::unique_ptr<server::RunChecker> checker;
    server::VerifyPool pool;
    server::Api api;
};

std::string line(std::string_view& rest) {
    const auto end = rest.find('\n');
    std::string out(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return out;
}

void require(bool ok, const char* what, const std::string& detail) {
    if (!ok) {
        std::fprintf(stderr, "server fuzzer: %s: %s\n", what, detail.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) {
        return 0;
    }
    static const char* const methods[] = {"GET", "POST", "HEAD", "PUT", "DELETE", "PATCH", ""};
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    server::ApiRequest request;
    request.method = methods[data[0] % std::size(methods)];
    request.path = line(rest);
    std::string query = line(rest);
    for (std::size_t at = 0; at <= query.size();) {
        const auto end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        const auto eq = pair.find('=');
        if (!pair.empty()) {
            request.query.emplace(pair.substr(0, eq),
                                  eq == std::string::npos ? "" : pair.substr(eq + 1));
        }
        at = end + 1;
    }
    request.contentType = line(rest);
    request.body = std::string(rest);
    request.address = "fuzz";

    const server::ApiResponse response = world.api.handle(request);
    require(response.status >= 200 && response.status < 600, "status", request.path);
    if (response.contentType == "application/json") {
        const auto body = nlohmann::json::parse(response.body, nullptr, false);
        require(!body.is_discarded(), "a JSON answer that is not JSON", response.body);
        if (response.status >= 400) {
            require(body.contains("error") && body["error"].is_string() &&
                        !body["error"].get<std::string>().empty(),
                    "a refusal without its reason", response.body);
        }
    } else {
        require(response.status == 200 && response.contentType == "application/octet-stream",
                "an answer of another kind", response.contentType);
    }
    return 0;
}
