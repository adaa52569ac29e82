// The world board's server under load, on loopback (docs/server-scale.md has the figures):
//
//   server_load verify  --run FILE [--seconds S]        runs verified a second on one core
//   server_load prepare --run FILE --count N --out DIR  N distinct real runs: FILE's inputs
//                                                       on other seeds, each outcome the one
//                                                       its replay gives
//   server_load submit  --port P --dir DIR --rate R     POSTs each run of DIR once, at R a
//                                                       second, and reports the latency
//   server_load read    --port P --path PATH --rate R --seconds S
//                                                       GETs PATH at R a second
//
// Requests are sent on a fixed schedule from --threads connections (default 8), and each
// latency is counted from the moment its request was due, so a server that falls behind shows
// it in the figures instead of slowing the sender down. Runs verified at --resources (default
// the source tree's Resources/).

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_file.h"
#include "run_verify.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Args {
    std::map<std::string, std::string> values;
    std::string get(const std::string& key, const std::string& fallback = "") const {
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    }
    double number(const std::string& key, double fallback) const {
        const auto found = values.find(key);
        return found == values.end() ? fallback : std::stod(found->second);
    }
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Run loadRun(const fs::path& path) {
    const std::string bytes = readAll(path);
    DecodedRun decoded =
        decodeRun({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!decoded) {
        std::fprintf(stderr, "server_load: %s: %s\n", path.c_str(), decoded.error.c_str());
        std::exit(2);
    }
    return *decoded.run;
}

fs::path resources(const Args& args) {
    return args.get("resources", VANTREL_TEST_RESOURCES);
}

// Every run of --dir once, on this thread: the server's workload, run by run.
int verifyAll(const Args& args) {
    std::vector<Run> runs;
    for (const auto& entry : fs::directory_iterator(args.get("dir"))) {
        runs.push_back(loadRun(entry.path()));
    }
    std::uint64_t steps = 0;
    for (const Run& run : runs) {
        steps += run.outcome.steps;
    }
    // --threads T: T threads share the runs, as the server's workers do; the figures are per
    // thread (each thread a core, when the machine has them free).
    const int threads = static_cast<int>(args.number("threads", 1));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto started = Clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < runs.size();) {
                failed = failed || !verifyRun(runs[i], resources(args)).matches;
            }
        });
    }
    for (auto& t : pool) {
        t.join();
    }
    if (failed) {
        std::fprintf(stderr, "server_load: a run does not verify\n");
        return 1;
    }
    const double took = threads * std::chrono::duration<double>(Clock::now() - started).count();
    std::printf(
        "verify threads=%d runs=%zu mean_game_seconds=%.1f runs_per_second=%.1f ms_per_run=%.3f "
        "us_per_game_second=%.1f\n",
        threads, runs.size(), steps / 60.0 / runs.size(), runs.size() / took,
        1000 * took / runs.size(), 1e6 * took / (steps / 60.0));
    return 0;
}

int verify(const Args& args) {
    if (!args.get("dir").empty()) {
        return verifyAll(args);
    }
    const Run run = loadRun(args.get("run"));
    const double seconds = args.number("seconds", 3);
    const auto started = Clock::now();
    int runs = 0;
    while (std::chrono::duration<double>(Clock::now() - started).count() < seconds) {
        const VerifyResult result = verifyRun(run, resources(args));
        if (!result.matches) {
            std::fprintf(stderr, "server_load: the run does not verify\n");
            return 1;
        }
        ++runs;
    }
    const double took = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("verify runs=%d game_seconds=%.1f runs_per_second=%.1f ms_per_run=%.3f\n", runs,
                run.outcome.steps / 60.0, runs / took, 1000 * took / runs);
    return 0;
}

int prepare(const Args& args) {
    const Run base = loadRun(args.get("run"));
    const int count = static_cast<int>(args.number("count", 1000));
    const fs::path out = args.get("out", "runs");
    fs::create_directories(out);
    std::atomic<int> next{0};
    std::atomic<int> made{0};
    std::atomic<std::uint64_t> steps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < static_cast<int>(args.number("threads", 6)); ++t) {
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;) {
                Run run = base;
                run.seed = base.seed + 7919u * static_cast<std::uint32_t>(i + 1);
                run.name = "load" + std::to_string(i);
                // Played on to its real end: the base's inputs, then none.
                run.outcome = {0, kMaxRunSteps, RaceEnd::Unfinished};
                const VerifyResult played = verifyRun(run, resources(args));
                if (!played.played || played.end == RaceEnd::Unfinished) {
                    continue;
                }
                std::erase_if(run.tilts, [&](const RunTilt& t) { return t.step >= played.steps; });
                std::erase_if(run.events,
                              [&](const RunEvent& e) { return e.step >= played.steps; });
                run.outcome = {played.score, played.steps, played.end};
                if (!verifyRun(run, resources(args)).matches) {
                    continue;
                }
                const auto bytes = encodeRun(run);
                std::ofstream(out / ("run" + std::to_string(i) + ".run"), std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
                ++made;
                steps += played.steps;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::printf("prepare runs=%d of=%d mean_game_seconds=%.1f\n", made.load(), count,
                made ? steps.load() / 60.0 / made.load() : 0.0);
    return 0;
}

// Sends bodies.size() requests (or, for reads, one every 1/rate s for seconds) on a schedule
// and prints the latency quantiles.
int load(const Args& args, bool submit) {
    const int port = static_cast<int>(args.number("port", 8080));
    const double rate = args.number("rate", 100);
    const int threads = static_cast<int>(args.number("threads", 8));
    std::vector<std::string> bodies;
    if (submit) {
        for (const auto& entry : fs::directory_iterator(args.get("dir", "runs"))) {
            bodies.push_back(readAll(entry.path()));
        }
    } else {
        bodies.resize(static_cast<std::size_t>(rate * args.number("seconds", 5)));
    }
    const std::string path = submit ? "/api/v1/runs" : args.get("path", "/api/v1/boards/all");
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    std::mutex mutex;
    std::vector<double> latencies;
    std::map<int, int> statuses;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double> mine;
            std::map<int, int> codes;
            for (std::size_t i = static_cast<std::size_t>(t); i < bodies.size();
                 i += static_cast<std::size_t>(threads)) {
                const auto due = start + std::chrono::nanoseconds(
                                             static_cast<std::int64_t>(1e9 * double(i) / rate));
                std::this_thread::sleep_until(due);
                auto response = submit ? client.Post(path, bodies[i], "application/octet-stream")
                                       : client.Get(path);
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - due).count());
                ++codes[response ? response->status : 0];
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
            for (const auto& [code, n] : codes) {
                statuses[code] += n;
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    auto quantile = [&](double q) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1,
                                        static_cast<std::size_t>(q * latencies.size()))];
    };
    std::printf("%s requests=%zu rate=%.0f achieved=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f",
                submit ? "submit" : "read", latencies.size(), rate, latencies.size() / took,
                quantile(0.5), quantile(0.99), latencies.empty() ? 0.0 : latencies.back());
    for (const auto& [code, n] : statuses) {
        std::printf(" status_%d=%d", code, n);
    }
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: server_load verify|prepare|submit|read --key value...\n");
        return 2;
    }
    Args args;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        args.values[key.substr(key.find_first_not_of('-'))] = argv[i + 1];
    }
    const std::string mode = argv[1];
    if (mode == "verify") {
        return verify(args);
    }
    if (mode == "prepare") {
        return prepare(args);
    }
    if (mode == "submit" || mode == "read") {
        return load(args, mode == "submit");
    }
    std::fprintf(stderr, "server_load: unknown mode %s\n", mode.c_str());
    return 2;
}
