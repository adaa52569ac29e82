#pragma once
// Requests to a web server that never hold up the game: each one is sent in the background
// (a worker thread on the desktop, the browser's fetch in a page) and its answer is handed
// back on the game's own thread, when it asks for the answers that came in.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HttpAnswer {
    std::uint64_t id = 0;  // the request's, as its call returned it
    /// The HTTP status; 0 when no answer came (no connection, a timeout, a bad address).
    int status = 0;
    std::string body;
    std::string error;  // for status 0: why, in a few words
};

class HttpClient {
public:
    /// How long a request may take before it counts as unanswered: connecting, and waiting
    /// for the answer (a server verifying a run answers within about 10 s).
    static constexpr double kConnectSeconds = 5;
    static constexpr double kAnswerSeconds = 20;

    /// True in a browser page, where an address that is only a path ("/api/v1/daily") goes to
    /// the page's own origin.
    static bool inPage();

    HttpClient();
    /// Requests not yet answered are dropped; one under way is cut off (a connection still
    /// being made is given up within kConnectSeconds), so this never waits for an answer.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a request for url ("http://host:port/path?query" or, in a page, a path on the
    /// page's own origin such as "/api/v1/daily"). Returns its id at once.
    std::uint64_t get(const std::string& url);
    std::uint64_t post(const std::string& url, std::string body, const std::string& contentType);

    /// The answers that came in since the last call, in the order they came.
    std::vector<HttpAnswer> takeAnswers();
    /// Requests started and not yet taken back by takeAnswers.
    std::size_t outstanding() const;
    /// Waits until every outstanding request has an answer, at most `seconds` (for a game on
    /// the virtual clock, where a script must see the same answers at the same frame each
    /// time). A page cannot wait: there it returns at once.
    void waitForAnswers(double seconds);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
