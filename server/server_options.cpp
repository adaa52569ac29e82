/*
 * Turns the command line, with two environment variables behind it, into one ServerOptions value.
 * Arguments are read left to right, and a repeated option overwrites the earlier value. Only after
 * the loop are the port and data folder filled in from the environment; the storage address is
 * built from that folder, and the combinations of options are checked last, because each step
 * needs the one before it settled. The first problem ends parsing with a sentence in error and no
 * options.
 */
#include "server_options.h"

#include <charconv>
#include <cstdlib>

namespace server {
namespace {

// Accepts text only when the whole of it is one decimal integer between low and high, both
// included. from_chars skips no spaces and takes no plus sign, and end must reach the end of the
// text, so "80x", " 80", "+80" and "" all give nullopt. A value too large for an int comes back as
// an error code, not as a wrapped number.
std::optional<int> number(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Tries the XDG folder, then the home folder. A variable that is set but empty counts as unset;
// otherwise an empty XDG_DATA_HOME would give a path relative to the working directory.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "vantrel-server";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local/share/vantrel-server";
    }
    // With neither variable the folder is relative, so it depends on the directory the server is
    // started from.
    return "vantrel-server-data";
}

}  // namespace

std::string serverUsage() {
    return R"(Usage: vantrel-server [OPTION]...
The world board's server: verifies every submitted run by playing it again, keeps the boards,
and serves the web build from the same origin.

  --db sqlite:PATH | postgresql://...
                        storage (default: sqlite:DATA/vantrel-server.db)
  --read-db postgresql://...
                        a read replica of --db: board listings and run files are read
                        there (default: --db itself)
  --data-dir DIR        the data folder (default: $VANTREL_SERVER_DATA, else
                        $XDG_DATA_HOME/vantrel-server or ~/.local/share/vantrel-server)
  --host HOST           address to listen on (default 127.0.0.1)
  --port N              port (default: $VANTREL_SERVER_PORT, else 8080; 0 picks a free one)
  --site DIR            serve the web build in DIR at /
  --resources DIR       the game's resources (default: the installed ones, else the source
                        tree's)
  --cert FILE --key FILE
                        serve HTTPS with this certificate and private key (PEM)
  --workers N           threads verifying runs (default: one per core)
  --no-http             verify only: take jobs from a shared PostgreSQL, serve nothing
  --behind-proxy        requests come through a reverse proxy that appends the client's
                        address to X-Forwarded-For: count that address for the rate limit
  --submissions-per-minute N
                        runs one address may send a minute (default 30)
  --http-threads N      connections served at once (default 64)
  --help, --version
)";
}

// error is written through without a null check, so the caller must pass a real string. It is
// touched only when the result is nullopt.
std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args,
                                                std::string* error) {
    ServerOptions options;
    bool portGiven = false;
    bool dataGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. Whatever follows is taken, even when it starts with dashes. arg
        // stays bound to the option's own element, so messages still name the option after i has
        // moved.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // Writes into only when the number is good; on failure error is already filled and the
        // caller just returns.
        auto count = [&](int low, int high, int& into) {
            const std::string* v = value();
            if (!v) {
                return false;
            }
            const auto n = number(*v, low, high);
            if (!n) {
                *error = arg + " takes a number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + *v + "\"";
                return false;
            }
            into = *n;
            return true;
        };
        const std::string* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            // Only a flag is set and parsing goes on, so a bad argument after --help still fails
            // the call.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--no-http") {
            options.http = false;
        } else if (arg == "--behind-proxy") {
            options.behindProxy = true;
        } else if (arg == "--port") {
            // Zero is in range because it asks for a free port. For --workers it means one per
            // core, while the two limits below start at 1.
            if (!count(0, 65535, options.port)) {
                return std::nullopt;
            }
            portGiven = true;
        } else if (arg == "--workers") {
            if (!count(0, 1024, options.workers)) {
                return std::nullopt;
            }
        } else if (arg == "--submissions-per-minute") {
            if (!count(1, 1'000'000, options.submissionsPerMinute)) {
                return std::nullopt;
            }
        } else if (arg == "--http-threads") {
            if (!count(1, 4096, options.httpThreads)) {
                return std::nullopt;
            }
        } else if (arg == "--db" || arg == "--read-db" || arg == "--data-dir" || arg == "--host" ||
                   arg == "--site" || arg == "--resources" || arg == "--cert" || arg == "--key") {
            if (!(v = value())) {
                return std::nullopt;
            }
            if (arg == "--db") {
                options.db = *v;
            } else if (arg == "--read-db") {
                options.readDb = *v;
            } else if (arg == "--data-dir") {
                options.dataDir = *v;
                dataGiven = true;
            } else if (arg == "--host") {
                options.host = *v;
            } else if (arg == "--site") {
                options.site = *v;
            } else if (arg == "--resources") {
                options.resources = *v;
            } else if (arg == "--cert") {
                options.certFile = *v;
            } else {
                options.keyFile = *v;
            }
        } else {
            *error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
    }
    // The environment is looked at only when --port was absent, so a malformed variable does no
    // harm beside an explicit option. Comparing options.port with 8080 would not do: --port 8080
    // must win over the variable too.
    if (!portGiven) {
        if (const char* env = std::getenv("VANTREL_SERVER_PORT"); env && *env) {
            const auto n = number(env, 0, 65535);
            if (!n) {
                *error = std::string("VANTREL_SERVER_PORT is not a port: ") + env;
                return std::nullopt;
            }
            options.port = *n;
        }
    }
    if (!dataGiven) {
        const char* env = std::getenv("VANTREL_SERVER_DATA");
        options.dataDir = env && *env ? std::filesystem::path(env) : defaultDataDir();
    }
    // This must follow the choice of data folder: with /srv/board the address becomes
    // "sqlite:/srv/board/vantrel-server.db". An empty --db is treated like a missing one.
    if (options.db.empty()) {
        options.db = "sqlite:" + (options.dataDir / "vantrel-server.db").string();
    }
    if (!options.readDb.empty() &&
        (!options.db.starts_with("postgres") || !options.readDb.starts_with("postgres"))) {
        *error = "--read-db names a PostgreSQL replica of a PostgreSQL --db";
        return std::nullopt;
    }
    if (!options.http && !options.db.starts_with("postgres")) {
        *error = "--no-http verifies jobs queued by other servers: it needs a shared PostgreSQL";
        return std::nullopt;
    }
    return options;
}

}  // namespace server
