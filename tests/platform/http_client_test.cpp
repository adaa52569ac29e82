// The background client against a real HTTP server on a free loopback port.
#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Runs an HTTP server on its own thread for the lifetime of the object. Declare it before the
// client, as the tests do, so that the client is destroyed first, while the server still runs.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"hello\":1}", "application/json");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_content(req.get_header_value("Content-Type") + ":" + req.body, "text/plain");
        });
        // The predicate covers spurious wake-ups and a release that comes before the wait begins:
        // with release_ already true the handler answers at once. Otherwise it holds the request
        // for up to 30 seconds.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(30), [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // Binding before the thread starts means port_ is set once, by the constructing thread,
        // and url() is usable as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The order matters: a handler still held in /stall has to be let go first, or the join could
    // last until its 30 seconds run out. stop() then ends the listening loop so that the thread
    // can be joined.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_; goes from false to true once, in the destructor.
    bool release_ = false;
};

// A loopback port that was free a moment ago and has no listener now.
int portWithoutListener() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero here, so the system picks a free port, which getsockname then reads
    // back.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The wait is bounded, so fewer answers than requests may come back; callers assert the size
// before they index.
std::vector<platform::HttpAnswer> waitAll(platform::HttpClient& client) {
    client.waitForAnswers(10);
    return client.takeAnswers();
}

TEST(HttpClient, AnswersComeBackInOrderWithStatusAndBody) {
    LoopbackServer server;
    platform::HttpClient client;
    const auto first = client.get(server.url("/hello"));
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "run".
    const std::string binary("run\0bytes", 9);
    const auto second = client.post(server.url("/echo"), binary, "application/octet-stream");
    const auto missing = client.get(server.url("/nothing-here"));
    EXPECT_EQ(client.outstanding(), 3u);

    const auto answers = waitAll(client);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].id, first);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "{\"hello\":1}");
    EXPECT_EQ(answers[1].id, second);
    EXPECT_EQ(answers[1].status, 201);
    EXPECT_EQ(answers[1].body, "application/octet-stream:" + binary);
    EXPECT_EQ(answers[2].id, missing);
    EXPECT_EQ(answers[2].status, 404);
    EXPECT_EQ(client.outstanding(), 0u);
}

TEST(HttpClient, NoServerOrNoAddressGivesStatusZeroWithAReason) {
    const int closedPort = portWithoutListener();
    platform::HttpClient client;
    client.get("http://127.0.0.1:" + std::to_string(closedPort) + "/api/v1/daily");
    client.get("127.0.0.1/no-scheme");
    const auto answers = waitAll(client);
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& answer : answers) {
        EXPECT_EQ(answer.status, 0);
        EXPECT_FALSE(answer.error.empty());
    }
}

TEST(HttpClient, EndingCutsOffARequestUnderWayWithoutWaitingForTheServer) {
    LoopbackServer server;
    // The clock is read again after the inner scope closes, so the client's destructor is timed
    // but the server's is not. Waiting out the stalled reply would take about 30 seconds, far over
    // the limit of 5.
    const auto start = std::chrono::steady_clock::now();
    {
        platform::HttpClient client;
        client.get(server.url("/stall"));
        client.get(server.url("/hello"));  // never sent
        client.waitForAnswers(0.2);
        EXPECT_TRUE(client.takeAnswers().empty());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
