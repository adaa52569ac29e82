#pragma once
// The server's HTTP side: the API under /api/, the web build's files everywhere else, from
// one origin; over TLS when given a certificate and its key.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "api.h"
#include "static_site.h"

namespace httplib {
class Server;
}

namespace server {

struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::string certFile;
    std::string keyFile;
    std::optional<std::filesystem::path> site;  // the web build, when it is served
    /// Requests come through a reverse proxy that appends the client's address to
    /// X-Forwarded-For: the rate limit counts that address, not the proxy's.
    bool behindProxy = false;
    // The library gives each open connection a thread of its own for as long as it is kept
    // alive, and a submission holds one while its run is verified.
    int threads = 64;
};

class HttpFront {
public:
    HttpFront(Api& api, HttpOptions options);
    ~HttpFront();

    /// Binds the port; false with the reason in error (a port in use, a certificate that does
    /// not load).
    bool bind(std::string* error);
    /// The bound port.
    int port() const { return port_; }
    /// Serves until stop(); call after bind().
    void run();
    /// From any thread: ends run() once the requests in flight are answered.
    void stop();

private:
    void routes();

    Api& api_;
    HttpOptions options_;
    std::unique_ptr<StaticSite> site_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
};

}  // namespace server
