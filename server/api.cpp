/*
 * Turns one API request into one response. handle counts the request and passes it to route, which
 * picks the answer by path and method; a standard exception thrown on the way becomes a 503.
 * Boards and stored runs are read straight from the store, while a submitted run goes through a
 * chain of checks, is queued in the store as a job and waits for the pool's verdict. Expected
 * failures are returned as values through refuse, which counts, logs and words them alike, so
 * exceptions are left for what cannot be answered.
 */
#include "api.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "utc_day.h"

namespace server {
namespace {

using nlohmann::json;

constexpr std::int64_t kDefaultLimit = 10;
// A larger limit is refused, not cut down: limit=100 passes and limit=101 gives a 400.
constexpr std::int64_t kMaxLimit = 100;

ApiResponse jsonResponse(int status, const json& body) {
    ApiResponse response;
    response.status = status;
    response.body = body.dump();
    return response;
}

Refusal malformed(std::string message) {
    return {400, "malformed", std::move(message)};
}

// A positive whole number of at most 18 digits, written plainly.
std::optional<std::int64_t> parseId(std::string_view text) {
    // Eighteen digits always fit in 64 signed bits, so the conversion below cannot overflow. The
    // test of the first character keeps out zero, signs and leading zeros: "0", "-5" and "007" are
    // all refused.
    if (text.empty() || text.size() > 18 || text[0] < '1' || text[0] > '9') {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end is compared too: "12a" stops after "12" and is refused.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The board's name as the client sees it: an empty day stands for the board of all runs, and a day
// gives for example "daily/2024-05-01".
std::string boardName(const std::string& day) {
    return day.empty() ? "all" : "daily/" + day;
}

bool isOctetStream(std::string_view type) {
    // Parameters after a semicolon are ignored, with the spaces before it. Without a semicolon
    // find gives npos, and substr then keeps the whole text.
    const auto end = type.find(';');
    type = type.substr(0, end);
    while (!type.empty() && type.back() == ' ') {
        type.remove_suffix(1);
    }
    return type == "application/octet-stream";
}

// The log line shows what was sent, never raw control bytes of it.
std::string printable(std::string_view text) {
    std::string out;
    // The bytes are read as unsigned: as signed chars those from 0x80 up would be negative, pass
    // the test below 0x20 and turn UTF-8 text into question marks.
    for (unsigned char c : text.substr(0, 200)) {
        out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    return out;
}

}  // namespace

// Two clocks, since they answer different questions: the system clock tells which day it is, and
// the steady clock, which setting the machine's time does not move, measures the spacing of
// submissions.
ApiClock ApiClock::system() {
    return {[] {
                return static_cast<std::int64_t>(
                    std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
            },
            [] {
                return static_cast<std::int64_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
            }};
}

Api::Api(BoardStore& store, VerifyPool& pool, const RunChecker& checker, ServerStats& stats,
         ApiLimits limits, ApiClock clock)
    : store_(store),
      pool_(pool),
      checker_(checker),
      stats_(stats),
      limits_(limits),
      clock_(std::move(clock)),
      rateLimiter_(limits.submissionsPerMinute) {}

// The client gets the message but not the reason word, which goes to the statistics and the log. A
// null log turns only the logging off.
ApiResponse Api::refuse(const ApiRequest& request, const Refusal& refusal) {
    stats_.refused(refusal.reason);
    if (limits_.log) {
        std::fprintf(limits_.log, "vantrel-server: refused %s %s from %s (%s): %s\n",
                     printable(request.method).c_str(), printable(request.path).c_str(),
                     printable(request.address).c_str(), refusal.reason.c_str(),
                     printable(refusal.message).c_str());
    }
    return jsonResponse(refusal.status, {{"error", refusal.message}});
}

ApiResponse Api::handle(const ApiRequest& request) {
    stats_.request();
    try {
        return route(request);
    } catch (const std::exception& e) {
        if (limits_.log) {
            std::fprintf(limits_.log, "vantrel-server: %s %s failed: %s\n",
                         printable(request.method).c_str(), printable(request.path).c_str(),
                         e.what());
        }
        stats_.refused("unavailable");
        // The exception's own text goes to the log alone; the client gets a fixed sentence.
        return jsonResponse(503, {{"error", "the board's storage is not answering; try again"}});
    }
}

ApiResponse Api::route(const ApiRequest& request) {
    const std::string& path = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";
    auto wrongMethod = [&](const char* allowed) {
        ApiResponse response =
            refuse(request, {405, "malformed", request.method + " is not used on " + path});
        response.headers.emplace_back("Allow", allowed);
        return response;
    };
    constexpr std::string_view kRuns = "/api/v1/runs/";
    constexpr std::string_view kDaily = "/api/v1/boards/daily/";
    if (path == "/api/v1/runs") {
        return request.method == "POST" ? submit(request) : wrongMethod("POST");
    }
    // The path is judged before the method: an unknown path is a 404 whatever the method, and only
    // a known one can give a 405 with its Allow header.
    if (path == "/api/v1/daily" || path == "/api/v1/stats" || path == "/api/v1/boards/all" ||
        path.starts_with(kRuns) || path.starts_with(kDaily)) {
        if (!get) {
            return wrongMethod("GET, HEAD");
        }
    } else {
        return refuse(request, {404, "malformed", "there is nothing at " + path});
    }
    if (path == "/api/v1/daily") {
        return daily();
    }
    if (path == "/api/v1/stats") {
        // The statistics arrive as JSON text, so they are parsed first; passed on as a string they
        // would be sent as one quoted string.
        return jsonResponse(200, json::parse(stats_.json(store_.waitingJobs())));
    }
    if (path == "/api/v1/boards/all") {
        return board(request, "");
    }
    if (path.starts_with(kDaily)) {
        const auto day = parseDay(std::string_view(path).substr(kDaily.size()));
        if (!day) {
            return refuse(request, malformed("a daily board is named by its day, YYYY-MM-DD"));
        }
        // The board is looked up by the parsed day written out again, not by the text from the
        // path.
        return board(request, dayText(*day));
    }
    // Only paths that start with kRuns get this far, so the prefix can be cut off unchecked:
    // "/api/v1/runs/42" leaves "42".
    const auto id = parseId(std::string_view(path).substr(kRuns.size()));
    if (!id) {
        return refuse(request, malformed("a run is named by its number"));
    }
    if (auto file = store_.runFile(*id)) {
        ApiResponse response{200, "application/octet-stream", std::move(*file), {}};
        // A run's file never changes once stored.
        response.headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
        return response;
    }
    return refuse(request, {404, "malformed", "there is no run " + std::to_string(*id)});
}

ApiResponse Api::daily() {
    // The clock is read once, so the date and the seed belong to the same day even when midnight
    // passes during the request.
    const DayNumber today = dayOf(clock_.unixSeconds());
    ApiResponse response =
        jsonResponse(200, {{"date", dayText(today)}, {"seed", checker_.dailySeed(today)}});
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
}

ApiResponse Api::board(const ApiRequest& request, const std::string& day) {
    std::int64_t limit = kDefaultLimit;
    std::optional<std::int64_t> around;
    // A repeated parameter replaces the earlier one, and an unknown one is refused instead of
    // being ignored.
    for (const auto& [key, value] : request.query) {
        if (key == "limit") {
            const auto n = parseId(value);
            if (!n || *n > kMaxLimit) {
                return refuse(
                    request, malformed("limit is a number from 1 to " + std::to_string(kMaxLimit)));
            }
            limit = *n;
        } else if (key == "around") {
            around = parseId(value);
            if (!around) {
                return refuse(request, malformed("around is the number of a run"));
            }
        } else {
            return refuse(request, malformed("a board takes limit and around, not " + key));
        }
    }
    std::vector<BoardEntry> entries;
    if (around) {
        entries = store_.around(day, *around, limit);
        // An empty answer means here that the run is not on this board, hence the 404. An empty
        // board asked for without around is a normal 200 with no entries.
        if (entries.empty()) {
            return refuse(request, {404, "malformed",
                                    "run " + std::to_string(*around) + " is not on this board"});
        }
    } else {
        entries = store_.top(day, limit);
    }
    // Made an array explicitly: a default json value is null, and an empty board would be sent as
    // null instead of [].
    json rows = json::array();
    for (const auto& e : entries) {
        rows.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"id", e.id}});
    }
    ApiResponse response = jsonResponse(200, {{"entries", rows}});
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
}

ApiResponse Api::submit(const ApiRequest& request) {
    // The size comes first, so an oversized body is turned away before the rate limiter is asked
    // or the file is read.
    if (request.body.size() > limits_.maxBody) {
        return refuse(request,
                      {413, "too-large",
                       "a run file is at most " + std::to_string(limits_.maxBody / 1024) + " KB"});
    }
    if (!rateLimiter_.allow(request.address, clock_.steadyMilliseconds())) {
        ApiResponse response =
            refuse(request, {429, "rate-limited",
                             "more than " + std::to_string(limits_.submissionsPerMinute) +
                                 " runs a minute from one address; wait a minute"});
        response.headers.emplace_back("Retry-After", "60");
        return response;
    }
    if (!isOctetStream(request.contentType)) {
        return refuse(request, {415, "malformed", "a run is sent as application/octet-stream"});
    }
    auto read = checker_.read(request.body);
    if (const auto* error = std::get_if<std::string>(&read)) {
        return refuse(request, malformed("the run file cannot be read: " + *error));
    }
    // A reference into read, which must therefore stay alive and unchanged to the end of the
    // method.
    const RunFacts& facts = std::get<RunFacts>(read);
    if (facts.simVersion != checker_.simVersion()) {
        return refuse(request,
                      {422, "version",
                       "the run is of simulation version " + std::to_string(facts.simVersion) +
                           "; this server plays version " + std::to_string(checker_.simVersion())});
    }
    if (!facts.finished) {
        return refuse(request, {422, "unfinished",
                                "the race was left before it ended; only ended races go on "
                                "the board"});
    }
    if (auto problem = nameProblem(facts.name)) {
        return refuse(request, {422, "name", *problem});
    }
    std::optional<DayNumber> claimedDay;
    for (const auto& [key, value] : request.query) {
        // The assignment is part of the test: another key is refused before anything is parsed,
        // and a daily value that is no day leaves claimedDay empty and is refused as well.
        if (key != "daily" || !(claimedDay = parseDay(value))) {
            return refuse(request,
                          malformed("a run is sent with no parameters but daily=YYYY-MM-DD"));
        }
    }
    // The day in the query is only a claim; boardFor weighs it against the run's facts and the
    // server's time, and gives either the board's day or a refusal.
    auto chosen =
        boardFor(facts, claimedDay, checker_, clock_.unixSeconds(), limits_.dailyGraceSeconds);
    if (const auto* refusal = std::get_if<Refusal>(&chosen)) {
        return refuse(request, *refusal);
    }
    const std::string& day = std::get<std::string>(chosen);
    auto duplicate = [&](std::int64_t id) {
        ApiResponse response = refuse(request, {409, "duplicate", "this run was sent already"});
        // refuse has counted and logged the refusal; its body is replaced only to add the id of
        // the run already stored.
        response.body = json{{"error", "this run was sent already"}, {"id", id}}.dump();
        return response;
    };
    // Asked before queueing, so that a run already stored costs no verification.
    if (const auto existing = store_.runWithDigest(facts.digest)) {
        return duplicate(*existing);
    }

    // The job is stored before the pool is woken, so that it is there to be found.
    const std::int64_t job = store_.addJob(facts.digest, day, clock_.unixSeconds(), request.body);
    pool_.wake();
    const auto outcome = pool_.await(job, limits_.verifyTimeout);
    // No verdict came in time, but the job is not withdrawn here. If the run is stored meanwhile,
    // sending it again gives the 409 with its id.
    if (!outcome) {
        ApiResponse response = refuse(
            request, {503, "busy", "the run is queued but not verified yet; send it again later"});
        response.headers.emplace_back("Retry-After", "30");
        return response;
    }
    if (!outcome->refusal.empty()) {
        // The same run may have been stored by another request after the first lookup, so it is
        // looked up again. If it is not found, the pool's refusal goes out below as a 422.
        if (outcome->refusal == "duplicate") {
            if (const auto existing = store_.runWithDigest(facts.digest)) {
                return duplicate(*existing);
            }
        }
        const int status = outcome->refusal == "malformed" ? 400 : 422;
        return refuse(request, {status, outcome->refusal, outcome->message});
    }
    const auto place = store_.place(outcome->runId);
    if (!place) {
        throw DatabaseError("run " + std::to_string(outcome->runId) + " vanished once stored");
    }
    // Counted only once the place is known, so a run whose place cannot be read is not counted as
    // accepted. The score and rank sent are the store's.
    stats_.accepted();
    return jsonResponse(201, {{"id", outcome->runId},
                              {"score", place->score},
                              {"board", boardName(place->day)},
                              {"rank", place->rank}});
}

}  // namespace server
