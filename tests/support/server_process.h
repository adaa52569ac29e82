#pragma once
// vantrel-server (VANTREL_SERVER_BINARY) started for a test: on SQLite in dir/data, on a free
// loopback port it prints, verifying with the source tree's resources; stopped by SIGTERM.
//
//   testgame::GameDir serverDir;
//   testgame::ServerProcess server(serverDir, {});
//   server.url()  // "http://127.0.0.1:PORT"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/run_game.h"

namespace testgame {

class ServerProcess {
public:
    ServerProcess(const GameDir& dir, std::vector<std::string> extra) {
        std::vector<std::string> args{VANTREL_SERVER_BINARY,
                                      "--port",
                                      "0",
                                      "--data-dir",
                                      dir.data().string(),
                                      "--resources",
                                      VANTREL_TEST_RESOURCES,
                                      "--workers",
                                      "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::filesystem::remove(dir.path("stdout.txt"));  // the line of an earlier start
        pid_ = startGame(dir, args, {});
        // The first line says where it listens.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const std::regex url(R"(http://127\.0\.0\.1:(\d+)/)");
        while (std::chrono::steady_clock::now() < deadline && port_ == 0) {
            std::smatch m;
            const std::string out = readText(dir.path("stdout.txt"));
            if (std::regex_search(out, m, url)) {
                port_ = std::stoi(m[1]);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    ~ServerProcess() {
        if (pid_ > 0 && status_ < 0)
            stop();
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// SIGTERM, then the exit status.
    int stop() {
        kill(pid_, SIGTERM);
        int wstatus = 0;
        waitpid(pid_, &wstatus, 0);
        status_ = runStatus(wstatus);
        return status_;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = -1;
};

}  // namespace testgame
