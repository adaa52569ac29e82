#pragma once
// A stand-in for the game's run code where a test is about the server's own rules (rates,
// days, names, the queue) rather than the race: a run is a line of text,
// "sim=1 seed=5 name=ann score=30 inputs=abc", and its replay scores 10 a letter of inputs.
// The real decoder and verification are tested with runs the game records
// (forged_runs_test.cpp).

#include <map>
#include <sstream>

#include "server/run_checker.h"

namespace server_test {

class TextRunChecker : public server::RunChecker {
public:
    std::int64_t simVersion() const override { return 1; }

    std::variant<server::RunFacts, std::string> read(std::string_view file) const override {
        const auto fields = parse(file);
        if (!fields) {
            return std::string("not a run");
        }
        server::RunFacts facts;
        facts.simVersion = std::stoll(fields->at("sim"));
        facts.seed = std::stoll(fields->at("seed"));
        facts.name = fields->at("name");
        facts.digest = fields->at("seed") + "/" + fields->at("inputs");
        return facts;
    }

    server::RunReplay replay(std::string_view file) const override {
        server::RunReplay replay;
        const auto fields = parse(file);
        if (!fields) {
            replay.error = "not a run";
            return replay;
        }
        replay.score = 10 * static_cast<std::int64_t>(fields->at("inputs").size());
        replay.steps = replay.score;
        replay.hash = "h";
        replay.recordedScore = std::stoll(fields->at("score"));
        replay.matchesRecord = replay.recordedScore == replay.score;
        return replay;
    }

    /// Day n's seed is 1000 + n.
    std::int64_t dailySeed(server::DayNumber day) const override { return 1000 + day; }

    static std::string run(const std::string& name, const std::string& inputs,
                           std::int64_t seed = 5, std::int64_t score = -1, int sim = 1) {
        return "sim=" + std::to_string(sim) + " seed=" + std::to_string(seed) + " name=" + name +
               " score=" +
               std::to_string(score < 0 ? 10 * static_cast<std::int64_t>(inputs.size()) : score) +
               " inputs=" + inputs;
    }

private:
    static std::optional<std::map<std::string, std::string>> parse(std::string_view file) {
        std::map<std::string, std::string> fields;
        std::istringstream in{std::string(file)};
        std::string word;
        while (in >> word) {
            const auto eq = word.find('=');
            if (eq == std::string::npos) {
                return std::nullopt;
            }
            fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
        for (const char* key : {"sim", "seed", "name", "score", "inputs"}) {
            if (!fields.count(key)) {
                return std::nullopt;
            }
        }
        return fields;
    }
};

}  // namespace server_test
