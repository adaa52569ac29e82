/*
 * Turns a run file's bytes into facts about it, or into the result of playing it again, through
 * the game's own decoder and verifier. Reading and replaying each decode the file for themselves,
 * so neither needs the other to be called first. A file that cannot be decoded comes back as an
 * error text, and the score a run claims is kept apart from the one its replay computes.
 */
#include "game_run_checker.h"

#include <openssl/evp.h>

#include "daily_race.h"
#include "run_file.h"
#include "run_verify.h"

namespace server {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view file) {
    return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

std::string hex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// The race itself: what decides every step of it. The name, the time it was played and the
// outcome it claims are left out, so the same race under another name or claim is the same.
std::string raceDigest(const Run& run) {
    // A copy is cleared, so the caller's run keeps its name and outcome. The digest covers
    // encodeRun's bytes: a change to that encoding would give races already stored new digests.
    Run race = run;
    race.name.clear();
    race.playedAt = 0;
    race.outcome = {};
    const std::vector<std::uint8_t> bytes = encodeRun(race);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return hex(digest, length);
}

class GameRunChecker final : public RunChecker {
public:
    explicit GameRunChecker(std::filesystem::path resources) : resources_(std::move(resources)) {}

    std::int64_t simVersion() const override { return kSimulationVersion; }

    std::variant<RunFacts, std::string> read(std::string_view file) const override {
        DecodedRun decoded = decodeRun(bytesOf(file));
        if (!decoded) {
            return decoded.error;
        }
        const Run& run = *decoded.run;
        RunFacts facts;
        facts.simVersion = run.simulationVersion;
        facts.seed = run.seed;
        facts.name = run.name;
        // Still the file's own claim: nothing has been played at this point.
        facts.finished = run.outcome.end != RaceEnd::Unfinished;
        facts.digest = raceDigest(run);
        return facts;
    }

    RunReplay replay(std::string_view file) const override {
        RunReplay replay;
        DecodedRun decoded = decodeRun(bytesOf(file));
        if (!decoded) {
            replay.error = decoded.error;
            return replay;
        }
        const VerifyResult result = verifyRun(*decoded.run, resources_);
        // A race that was played but ended differently from its record is not an error: it goes on
        // below with matchesRecord false.
        if (!result.played) {
            replay.error = result.error;
            return replay;
        }
        replay.score = result.score;
        replay.steps = result.steps;
        const std::string line = verifyLine(result);
        // The hash is what follows the last '=' of the line: "a=1 b=9f" gives "9f". With no '=',
        // npos + 1 wraps to 0 and the whole line is taken.
        replay.hash = line.substr(line.rfind('=') + 1);
        replay.matchesRecord = result.matches;
        replay.recordedScore = decoded.run->outcome.score;
        return replay;
    }

    std::int64_t dailySeed(DayNumber day) const override {
        return daily_race::dailySeed(daily_race::civilFromDays(day));
    }

private:
    std::filesystem::path resources_;
};

}  // namespace

std::unique_ptr<RunChecker> makeGameRunChecker(const std::filesystem::path& resources) {
    return std::make_unique<GameRunChecker>(resources);
}

}  // namespace server
