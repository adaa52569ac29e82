/*
 * Sends web requests from one background thread and gathers their answers for the thread that
 * asked. get and post give a request its id and queue it; Impl::run takes it off the queue, talks
 * to the server with the mutex released, and stores an HttpAnswer for takeAnswers to hand over. A
 * request that fails, even over a malformed address, still yields an answer, with status 0 and the
 * reason. The destructor ends the worker, cutting off the request under way, before the shared
 * state goes.
 */
#include "platform/http_client.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

struct Request {
    std::uint64_t id = 0;
    bool post = false;
    std::string url;
    std::string body;
    std::string contentType;
};

/// "http://host:port/path?q" as the origin ("http://host:port") and the rest ("/path?q").
bool splitUrl(const std::string& url, std::string* origin, std::string* target) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return false;
    const auto slash = url.find('/', scheme + 3);
    *origin = url.substr(0, slash);
    *target = slash == std::string::npos ? "/" : url.substr(slash);
    return origin->size() > scheme + 3;
}

/// Why a request had no answer, in a few words for a message.
std::string noAnswer(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection:
            return "nothing answers at that address";
        case httplib::Error::ConnectionTimeout:
            return "connecting took too long";
        case httplib::Error::Read:
            return "the answer did not come in time";
        case httplib::Error::Write:
            return "the request could not be sent";
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLServerVerification:
            return "no secure connection could be made";
        default:
            return httplib::to_string(error);
    }
}

void setTimeouts(httplib::Client& client) {
    const auto whole = [](double seconds) { return static_cast<time_t>(seconds); };
    client.set_connection_timeout(whole(HttpClient::kConnectSeconds));
    client.set_read_timeout(whole(HttpClient::kAnswerSeconds));
    client.set_write_timeout(whole(HttpClient::kAnswerSeconds));
}

}  // namespace

// One worker thread takes the requests in order; the game's thread only queues them and
// collects the answers, under the one mutex.
struct HttpClient::Impl {
    std::mutex mutex;
    std::condition_variable wake;      // a request waits, or the client ends
    std::condition_variable answered;  // an answer came in
    std::deque<Request> waiting;
    std::vector<HttpAnswer> answers;
    // Counts requests queued, under way, or answered but not yet taken; takeAnswers is what lowers
    // it.
    std::size_t outstanding = 0;
    httplib::Client* current = nullptr;  // the request under way, to cut it off at the end
    bool ending = false;
    std::uint64_t nextId = 1;
    std::thread worker;

    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return ending || !waiting.empty(); });
            // Tested before the queue is touched, so requests still waiting at the end are dropped
            // unsent.
            if (ending)
                return;
            Request request = std::move(waiting.front());
            waiting.pop_front();
            HttpAnswer answer;
            answer.id = request.id;
            std::string origin, target;
            if (!splitUrl(request.url, &origin, &target)) {
                answer.error = "not a web address: " + request.url;
            } else {
                httplib::Client client(origin);
                setTimeouts(client);
                // Set under the mutex, and cleared under it before client goes out of scope, so
                // the destructor's stop() cannot reach a client that is gone. The mutex is free
                // during the exchange, so get, post and takeAnswers do not wait for the network.
                current = &client;
                lock.unlock();
                const httplib::Result result =
                    request.post ? client.Post(target.c_str(), request.body, request.contentType)
                                 : client.Get(target.c_str());
                lock.lock();
                current = nullptr;
                if (ending)
                    return;
                // A status the server sends counts as an answer even when it is a refusal: a 404
                // arrives as status 404 with an empty error.
                if (result) {
                    answer.status = result->status;
                    answer.body = result->body;
                } else {
                    answer.error = noAnswer(result.error());
                }
            }
            answers.push_back(std::move(answer));
            answered.notify_all();
        }
    }
};

bool HttpClient::inPage() {
    return false;
}

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {
    // The thread holds a plain pointer, which stays valid because the destructor joins before
    // impl_ is released.
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->ending = true;
        if (impl_->current != nullptr)
            impl_->current->stop();
    }
    impl_->wake.notify_all();
    impl_->worker.join();
}

std::uint64_t HttpClient::get(const std::string& url) {
    std::lock_guard lock(impl_->mutex);
    const std::uint64_t id = impl_->nextId++;
    impl_->waiting.push_back(Request{id, false, url, {}, {}});
    ++impl_->outstanding;
    impl_->wake.notify_one();
    return id;
}

std::uint64_t HttpClient::post(const std::string& url, std::string body,
                               const std::string& contentType) {
    std::lock_guard lock(impl_->mutex);
    const std::uint64_t id = impl_->nextId++;
    impl_->waiting.push_back(Request{id, true, url, std::move(body), contentType});
    ++impl_->outstanding;
    impl_->wake.notify_one();
    return id;
}

std::vector<HttpAnswer> HttpClient::takeAnswers() {
    std::lock_guard lock(impl_->mutex);
    std::vector<HttpAnswer> taken;
    taken.swap(impl_->answers);
    impl_->outstanding -= taken.size();
    return taken;
}

std::size_t HttpClient::outstanding() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->outstanding;
}

void HttpClient::waitForAnswers(double seconds) {
    std::unique_lock lock(impl_->mutex);
    // With nothing outstanding, 0 == 0 ends the wait at once; with three outstanding and one
    // answered, 1 != 3 keeps waiting. Answers not yet taken count on both sides.
    impl_->answered.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return impl_->answers.size() == impl_->outstanding; });
}

}  // namespace platform
