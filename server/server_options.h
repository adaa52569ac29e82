#pragma once
// vantrel-server's command line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct ServerOptions {
    std::string db;      // "sqlite:PATH" or "postgresql://…"; empty: the data folder's file
    std::string readDb;  // a read replica of db for the boards; empty: db itself
    std::filesystem::path dataDir;
    std::string host = "127.0.0.1";
    int port = 8080;
    std::optional<std::filesystem::path> site;
    std::optional<std::filesystem::path> resources;
    std::string certFile;
    std::string keyFile;
    int workers = 0;   // verifying threads; 0 here means one per core
    bool http = true;  // false: a worker process only (--no-http)
    bool behindProxy = false;
    int submissionsPerMinute = 30;
    int httpThreads = 64;
    bool help = false;
    bool version = false;
};

/// Reads the arguments after the program's name. VANTREL_SERVER_PORT and
/// VANTREL_SERVER_DATA give the port and data folder when the options do not. Returns the
/// options, or fills error with a sentence naming the option at fault.
std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args,
                                                std::string* error);

/// The --help text.
std::string serverUsage();

}  // namespace server
