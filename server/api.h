#pragma once
// The world board's JSON API, apart from HTTP: a request in, a response out. The HTTP front
// (http_front.h) and the fuzzer both call handle().
//
//   GET  /api/v1/daily                       {"date", "seed"} of today (UTC)
//   POST /api/v1/runs                        a run file -> 201 {"id", "score", "board", "rank"}
//   GET  /api/v1/runs/ID                     the run file
//   GET  /api/v1/boards/all                  {"entries": [{"rank", "name", "score", "id"}]}
//   GET  /api/v1/boards/daily/YYYY-MM-DD     the same for a day; both take ?limit=N, ?around=ID
//   GET  /api/v1/stats                       the server's figures
// Every refusal is {"error": "…"} with a 4xx status, counted by reason and logged.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board_store.h"
#include "rate_limiter.h"
#include "run_checker.h"
#include "server_stats.h"
#include "submission_rules.h"
#include "verify_pool.h"

namespace server {

struct ApiRequest {
    std::string method;                             // "GET", "POST"…
    std::string path;                               // without the query
    std::multimap<std::string, std::string> query;  // decoded
    std::string contentType;
    std::string body;
    std::string address;  // the submitter's, for the rate limit
};

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct ApiLimits {
    std::size_t maxBody = 64 * 1024;
    int submissionsPerMinute = 30;
    /// How long after its day ends a daily run is still taken (a race begun before midnight).
    std::int64_t dailyGraceSeconds = 15 * 60;
    /// How long a submitter waits for its verification before it is told to come back.
    std::chrono::milliseconds verifyTimeout{10'000};
    /// Where refusals are logged, one line each; nullptr for nowhere.
    std::FILE* log = stderr;
};

struct ApiClock {
    std::function<std::int64_t()> unixSeconds;
    std::function<std::int64_t()> steadyMilliseconds;
    /// The machine's clocks.
    static ApiClock system();
};

class Api {
public:
    Api(BoardStore& store, VerifyPool& pool, const RunChecker& checker, ServerStats& stats,
        ApiLimits limits, ApiClock clock);

    /// Answers one request; safe from several threads at once. Never throws: a failure of the
    /// database is a 503.
    ApiResponse handle(const ApiRequest& request);

    /// The answer to a request refused before it reached handle() (a body over the limit, a
    /// request HTTP could not parse), counted and logged like any other refusal.
    ApiResponse refuse(const ApiRequest& request, const Refusal& refusal);

private:
    ApiResponse route(const ApiRequest& request);
    ApiResponse submit(const ApiRequest& request);
    ApiResponse board(const ApiRequest& request, const std::string& day);
    ApiResponse runFile(const std::string& id);
    ApiResponse daily();

    BoardStore& store_;
    VerifyPool& pool_;
    const RunChecker& checker_;
    ServerStats& stats_;
    ApiLimits limits_;
    ApiClock clock_;
    RateLimiter rateLimiter_;
};

}  // namespace server
