// In a page the browser's fetch sends the requests (web/library_vantrel.js); its answers come
// back through vantrel_http_answer on the page's one thread, between frames.
#include "platform/http_client.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Defined by web/library_vantrel.js.
extern "C" {
void vantrel_js_http(double id, int post, const char* url, const char* body, int bodyLength,
                     const char* contentType);
}

namespace platform {

struct HttpClient::Impl {
    std::vector<std::uint64_t> pending;  // sent, not yet answered
    std::vector<HttpAnswer> answers;
};

namespace {

// The clients alive in the page, so that an answer finds its own (an answer to a client that
// ended is dropped). Ids are unique across clients.
std::vector<HttpClient::Impl*>& liveClients() {
    static std::vector<HttpClient::Impl*> clients;
    return clients;
}
std::uint64_t nextId = 1;

std::uint64_t send(HttpClient::Impl& impl, bool post, const std::string& url,
                   const std::string& body, const std::string& contentType) {
    const std::uint64_t id = nextId++;
    impl.pending.push_back(id);
    vantrel_js_http(static_cast<double>(id), post ? 1 : 0, url.c_str(), body.data(),
                    static_cast<int>(body.size()), contentType.c_str());
    return id;
}

}  // namespace

bool HttpClient::inPage() {
    return true;
}

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {
    liveClients().push_back(impl_.get());
}

HttpClient::~HttpClient() {
    auto& clients = liveClients();
    clients.erase(std::remove(clients.begin(), clients.end(), impl_.get()), clients.end());
}

std::uint64_t HttpClient::get(const std::string& url) {
    return send(*impl_, false, url, {}, {});
}

std::uint64_t HttpClient::post(const std::string& url, std::string body,
                               const std::string& contentType) {
    return send(*impl_, true, url, body, contentType);
}

std::vector<HttpAnswer> HttpClient::takeAnswers() {
    std::vector<HttpAnswer> taken;
    taken.swap(impl_->answers);
    return taken;
}

std::size_t HttpClient::outstanding() const {
    return impl_->pending.size() + impl_->answers.size();
}

void HttpClient::waitForAnswers(double) {}

}  // namespace platform

extern "C" {

/// Room for an answer's body, which the page fills and hands to vantrel_http_answer.
EMSCRIPTEN_KEEPALIVE char* vantrel_http_buffer(int length) {
    return static_cast<char*>(std::malloc(static_cast<std::size_t>(std::max(length, 1))));
}

/// An answer: the HTTP status (0: none came, and the body says why), and the body, in a
/// buffer from vantrel_http_buffer that this takes over.
EMSCRIPTEN_KEEPALIVE void vantrel_http_answer(double id, int status, char* body, int length) {
    const auto request = static_cast<std::uint64_t>(id);
    platform::HttpAnswer answer;
    answer.id = request;
    answer.status = status;
    (status == 0 ? answer.error : answer.body).assign(body, static_cast<std::size_t>(length));
    std::free(body);
    for (auto* impl : platform::liveClients()) {
        auto it = std::find(impl->pending.begin(), impl->pending.end(), request);
        if (it != impl->pending.end()) {
            impl->pending.erase(it);
            impl->answers.push_back(std::move(answer));
            return;
        }
    }
}

}  // extern "C"
