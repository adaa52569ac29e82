/*
 * Puts the API and the web build behind one httplib server. bind() creates the plain or TLS
 * server, attaches the handlers and takes the port; run() then blocks, serving until stop() is
 * called. An API request is copied into an ApiRequest, answered by the Api and copied back into
 * the library's response, while other GETs are looked up in the static site. The handlers refer
 * back to this object, so it must outlive the serving.
 */
#include "http_front.h"

#include <httplib.h>

namespace server {
namespace {

// The submitter's address: the connection's, or behind a proxy we trust, the last address the
// proxy appended to X-Forwarded-For (the ones before it are the client's own claims).
std::string addressOf(const httplib::Request& req, bool behindProxy) {
    const std::string forwarded = req.get_header_value("X-Forwarded-For");
    if (!behindProxy || forwarded.empty()) {
        return req.remote_addr;
    }
    // With no comma, npos + 1 is 0 and the whole header is used. "a, b" gives " b", which the two
    // erases trim to "b"; a last part of blanks alone becomes empty and falls back to the
    // connection's address.
    std::string last = forwarded.substr(forwarded.rfind(',') + 1);
    last.erase(0, last.find_first_not_of(" \t"));
    last.erase(last.find_last_not_of(" \t") + 1);
    return last.empty() ? req.remote_addr : last;
}

ApiRequest apiRequest(const httplib::Request& req, bool behindProxy) {
    ApiRequest request;
    request.method = req.method;
    request.path = req.path;
    request.query.insert(req.params.begin(), req.params.end());
    request.contentType = req.get_header_value("Content-Type");
    request.body = req.body;
    request.address = addressOf(req, behindProxy);
    return request;
}

void send(const ApiResponse& response, httplib::Response& res) {
    res.status = response.status;
    for (const auto& [name, value] : response.headers) {
        res.set_header(name, value);
    }
    res.set_content(response.body, response.contentType);
}

}  // namespace

HttpFront::HttpFront(Api& api, HttpOptions options) : api_(api), options_(std::move(options)) {
    // Without a site folder site_ stays null, and GETs outside the API answer 404.
    if (options_.site) {
        site_ = std::make_unique<StaticSite>(*options_.site);
    }
}

// Defined here, where httplib::Server is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
HttpFront::~HttpFront() = default;

bool HttpFront::bind(std::string* error) {
    // One of the two alone is refused, so a half-given TLS setup does not end up serving plain
    // HTTP.
    if (!options_.certFile.empty() || !options_.keyFile.empty()) {
        if (options_.certFile.empty() || options_.keyFile.empty()) {
            *error = "TLS needs both --cert and --key";
            return false;
        }
        auto tls = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(),
                                                        options_.keyFile.c_str());
        if (!tls->is_valid()) {
            *error = "cannot load the certificate " + options_.certFile + " with the key " +
                     options_.keyFile;
            return false;
        }
        http_ = std::move(tls);
    } else {
        http_ = std::make_unique<httplib::Server>();
    }
    // The handlers attach to the server object, so this comes after it is made and before it
    // listens.
    routes();
    if (options_.port == 0) {
        // The system picks the port here, and port() then reports the one it picked.
        port_ = http_->bind_to_any_port(options_.host);
    } else {
        port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0) {
        *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    return true;
}

void HttpFront::run() {
    http_->listen_after_bind();
}

void HttpFront::stop() {
    if (http_) {
        http_->stop();
    }
}

void HttpFront::routes() {
    auto& http = *http_;
    const int threads = options_.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // 65,536 bytes; the refusal text in the error handler below states the same limit and must
    // change with it.
    http.set_payload_max_length(64 * 1024);
    http.set_keep_alive_max_count(1000);
    http.set_keep_alive_timeout(2);  // an idle connection gives its thread back soon
    http.set_tcp_nodelay(true);      // small answers go out at once, not after a delayed ACK
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}});

    // The API is public and takes no cookies: pages of any origin may call it (the game's
    // page served from elsewhere, with the server's address set).
    auto api = [this](const httplib::Request& req, httplib::Response& res) {
        send(api_.handle(apiRequest(req, options_.behindProxy)), res);
        res.set_header("Access-Control-Allow-Origin", "*");
    };
    // Browsers send this preflight before some cross-origin requests, and may reuse the answer for
    // 86400 seconds, one day.
    http.Options("/api/.*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_header("Access-Control-Allow-Methods", "GET, HEAD, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "86400");
    });
    // httplib tries handlers in the order they were added, so these come before the catch-all GET
    // below, which would otherwise take the API's GETs too.
    for (const char* pattern : {"/api/.*"}) {
        http.Get(pattern, api);
        http.Post(pattern, api);
        http.Put(pattern, api);
        http.Delete(pattern, api);
        http.Patch(pattern, api);
    }
    http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        std::optional<SiteFile> file;
        if (site_) {
            file = site_->find(req.path, req.get_header_value("Accept-Encoding"));
        }
        if (!file) {
            res.status = 404;
            res.set_content("Not found\n", "text/plain; charset=utf-8");
            return;
        }
        // Set before the 304 check, so a not-modified answer carries them too. no-cache lets a
        // browser keep the file but makes it ask again before each use; Vary is there because the
        // file chosen depends on Accept-Encoding.
        res.set_header("ETag", file->etag);
        res.set_header("Last-Modified", file->lastModified);
        res.set_header("Cache-Control", "no-cache");
        res.set_header("Vary", "Accept-Encoding");
        if (StaticSite::clientHasIt(*file, req.get_header_value("If-None-Match"),
                                    req.get_header_value("If-Modified-Since"))) {
            res.status = 304;
            return;
        }
        if (!file->contentEncoding.empty()) {
            res.set_header("Content-Encoding", file->contentEncoding);
        }
        // A sized provider: the library sends these bytes as they are, compressing nothing
        // again.
        auto bytes = file->bytes;
        // The provider is called after this handler has returned and file is gone, so the lambda
        // holds its own copy of the pointer.
        res.set_content_provider(
            bytes->size(), file->contentType,
            [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                sink.write(bytes->data() + offset, length);
                return true;
            });
    });
    // Requests the library refuses before any handler (a body over the limit, a request it
    // cannot parse) get the API's JSON refusal when they are for the API.
    const httplib::Server::HandlerWithResponse onError = [this](const httplib::Request& req,
                                                                httplib::Response& res) {
        // A response that already has a body, such as the 404 above, is left as it is.
        if (!res.body.empty() || res.status == 304) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        if (!req.path.starts_with("/api/")) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        const bool tooLarge = res.status == 413;
        const Refusal refusal{
            res.status, tooLarge ? "too-large" : "malformed",
            tooLarge ? "a run file is at most 64 KB" : "the request cannot be read"};
        send(api_.refuse(apiRequest(req, options_.behindProxy), refusal), res);
        res.set_header("Access-Control-Allow-Origin", "*");
        return httplib::Server::HandlerResponse::Handled;
    };
    http.set_error_handler(onError);
}

}  // namespace server
