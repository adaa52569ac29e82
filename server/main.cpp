// vantrel-server: the world board. Verifies each submitted run by playing it again with the
// game's own code, keeps the boards in SQLite or PostgreSQL, and serves the web build.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "api.h"
#include "board_store.h"
#include "game_run_checker.h"
#include "http_front.h"
#include "platform/documents.h"
#include "platform/version.h"
#include "server_options.h"
#include "verify_pool.h"

namespace {

// The signal handler's only business: ask the front to stop (httplib's stop() is safe from
// another thread; the handler wakes a watcher that calls it).
volatile std::sig_atomic_t stopRequested = 0;
// The loops in main poll this flag every 100 ms; little more than setting it is allowed inside a
// signal handler.
void onSignal(int) {
    stopRequested = 1;
}

}  // namespace

// Exits with 2 for bad options or a missing resources folder, 1 when starting or serving fails,
// and 0 after help, version or a requested stop.
int main(int argc, char** argv) {
    std::string error;
    const auto options =
        server::parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "vantrel-server: %s\n", error.c_str());
        return 2;
    }
    // Answered before the resources are looked for, so help and version work without them.
    if (options->help) {
        std::fputs(server::serverUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("vantrel-server %s\n", platform::kVersion);
        return 0;
    }
    const auto resources = platform::resourcesFolder(options->resources, &error);
    if (!resources) {
        std::fprintf(stderr, "vantrel-server: %s\n", error.c_str());
        return 2;
    }
    try {
        // SQLite creates a missing database file but not a missing folder.
        if (options->db.starts_with("sqlite:")) {
            std::filesystem::create_directories(options->dataDir);
        }
        // hardware_concurrency() may return 0 when the count is unknown; max keeps at least one
        // worker.
        const int workers =
            options->workers > 0
                ? options->workers
                : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // Transactions are short: the requests share a few connections, each worker has one.
        auto database = server::openDatabase(options->db, workers + 16);
        std::unique_ptr<server::Database> replica;
        if (!options->readDb.empty()) {
            replica = server::openDatabase(options->readDb, 16);
        }
        // Locals are destroyed in reverse order, so the pool, and further down the API and the
        // front, go before the store, checker and databases they were given. Keep the declarations
        // in this order.
        server::BoardStore store(*database, replica.get());
        auto checker = server::makeGameRunChecker(*resources);
        server::ServerStats stats;
        const auto clock = server::ApiClock::system();
        server::VerifyPool pool(store, *checker, stats, workers, clock.unixSeconds);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // A process with no HTTP side only verifies: the pool works on the jobs in the database
        // while this thread waits for a signal.
        if (!options->http) {
            std::printf("vantrel-server: %d workers verifying jobs from %s\n", workers,
                        options->db.c_str());
            // stdout is buffered when it is not a terminal, so without the flush this line could
            // stay unseen while the process runs.
            std::fflush(stdout);
            while (!stopRequested) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return 0;
        }
        server::ApiLimits limits;
        limits.submissionsPerMinute = options->submissionsPerMinute;
        server::Api api(store, pool, *checker, stats, limits, clock);
        server::HttpOptions http;
        http.host = options->host;
        http.port = options->port;
        http.certFile = options->certFile;
        http.keyFile = options->keyFile;
        http.site = options->site;
        http.behindProxy = options->behindProxy;
        http.threads = options->httpThreads;
        server::HttpFront front(api, http);
        // Bound before the watcher starts: returning while a joinable std::thread is alive would
        // end the program through std::terminate.
        if (!front.bind(&error)) {
            std::fprintf(stderr, "vantrel-server: %s\n", error.c_str());
            return 1;
        }
        std::thread watcher([&] {
            while (!stopRequested) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            front.stop();
        });
        const bool tls = !options->certFile.empty();
        // The port comes from the front, since the option may be 0 for any free port.
        std::printf("vantrel-server: %s://%s:%d/ (%s, %d workers%s)\n", tls ? "https" : "http",
                    options->host.c_str(), front.port(),
                    options->db.starts_with("sqlite:") ? options->db.c_str() : "PostgreSQL",
                    workers, options->site ? ", serving the web build" : "");
        std::fflush(stdout);
        front.run();
        // run() can also return with no signal received; the watcher would then loop on and join()
        // would never return.
        stopRequested = 1;
        watcher.join();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrel-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
