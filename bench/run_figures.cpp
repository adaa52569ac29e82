// The run file's figures: how big a three-minute race is when played with the keyboard and
// when played by a phone's tilt, and how long a run takes to check (verifyRun, in process)
// against the game time it holds.
//   run_figures --resources DIR [RUN_FILE...]
// prints
//   run_size keyboard_bytes=K tilt_bytes=T steps=S
//   recording step_us=U frame_share=P keep_ms=K
//   verify file=F steps=S game_s=G verify_ms=V ratio=R five_minute_ms=M
// (ratio: checking time over game time; five_minute_ms: that ratio over five minutes;
// step_us: what recording costs a step of the tilt race, frame_share: that as a share of a
// frame of 1/60 s; keep_ms: encoding and durably writing that race's run beside the store).
//
// The two three-minute races are made of the game's own input arithmetic (platform/tilt.h):
// the keyboard one holds an arrow key for 0.1 to 0.7 s every half second or so and fires with
// Space about twice a second; the tilt one has a reading every step, a slow sway with the
// noise of a hand (0.01 g), rounded as a device's readings are, and a tap about every half
// second. A scripted race cannot hold a key, and a real phone is not here: these stand in.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/input_event.h"
#include "platform/tilt.h"
#include "run_file.h"
#include "run_recorder.h"
#include "run_shelf.h"
#include "run_verify.h"

namespace {

constexpr std::uint32_t kThreeMinutes = 3 * 60 * 60;
constexpr std::uint32_t kRaceStart = 240;  // the start lights take four seconds

::Run keyboardRace() {
    ::Run run;
    run.seed = 11;
    run.outcome = {400, kThreeMinutes, RaceEnd::Crashes};
    std::mt19937 random(5);
    float tilt = 0;
    float target = 0;
    std::uint32_t changeAt = kRaceStart;
    std::uint32_t shotAt = kRaceStart + 20;
    for (std::uint32_t step = kRaceStart; step < kThreeMinutes; ++step) {
        if (step == changeAt) {
            if (target == 0) {  // press an arrow for 6 to 42 steps
                target = (random() & 1) ? platform::kKeyTilt : -platform::kKeyTilt;
                changeAt = step + 6 + random() % 37;
            } else {  // let go for 6 to 42 steps
                target = 0;
                changeAt = step + 6 + random() % 37;
            }
        }
        const float next = platform::easeKeyTilt(tilt, target);
        if (platform::floatBits(next) != platform::floatBits(tilt))
            run.tilts.push_back({step, next});
        tilt = next;
        if (step == shotAt) {
            run.events.push_back({step, RunEvent::Kind::Key, RunEvent::Phase::Ended, 0, 0,
                                  static_cast<std::uint8_t>(platform::Key::Space)});
            shotAt = step + 15 + random() % 30;
        }
    }
    return run;
}

::Run tiltRace() {
    ::Run run;
    run.seed = 12;
    run.outcome = {400, kThreeMinutes, RaceEnd::Crashes};
    std::mt19937 random(6);
    std::normal_distribution<float> hand(0.0f, 0.01f);
    std::uint32_t tapAt = kRaceStart + 20;
    for (std::uint32_t step = kRaceStart; step < kThreeMinutes; ++step) {
        const float sway = 0.2f * std::sin(float(step) * 2 * 3.14159265f / 240);
        const float x = platform::quantizeTilt(sway + hand(random));
        if (run.tilts.empty() || platform::floatBits(run.tilts.back().x) != platform::floatBits(x))
            run.tilts.push_back({step, x});
        if (step == tapAt) {
            // A finger's point: anywhere below the top bar, to a fraction of a point.
            const float px = float(random() % 32000) / 100;
            const float py = 50 + float(random() % 43000) / 100;
            run.events.push_back({step, RunEvent::Kind::Touch, RunEvent::Phase::Ended, px, py, 0});
            tapAt = step + 15 + random() % 30;
        }
    }
    return run;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources = "Resources";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc)
            resources = argv[++i];
        else
            files.emplace_back(argv[i]);
    }
    std::printf("run_size keyboard_bytes=%zu tilt_bytes=%zu steps=%u\n",
                encodeRun(keyboardRace()).size(), encodeRun(tiltRace()).size(), kThreeMinutes);
    {
        // Recording: the calls the race makes each step, for the whole tilt race.
        const ::Run race = tiltRace();
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            const auto start = std::chrono::steady_clock::now();
            RunRecorder recorder(race.seed, "red", 0);
            std::size_t tilt = 0, event = 0;
            for (std::uint32_t step = 0; step < race.outcome.steps; ++step) {
                for (; event < race.events.size() && race.events[event].step == step; ++event)
                    recorder.touch(RunEvent::Phase::Ended, race.events[event].x,
                                   race.events[event].y);
                recorder.stepWillBegin(1.0 / 60, false);
                for (; tilt < race.tilts.size() && race.tilts[tilt].step == step; ++tilt)
                    recorder.tilt(race.tilts[tilt].x);
            }
            recorder.raceEnded(RaceEnd::Crashes, 400);
            best = std::min(best, secondsSince(start));
        }
        const double stepUs = best * 1e6 / race.outcome.steps;
        // Keeping it: encoding, and the durable write beside a store (a folder of this one's).
        std::filesystem::path folder = std::filesystem::temp_directory_path() / "run-figures";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        double keep = 1e9;
        for (int round = 0; round < 5; ++round) {
            ::Run copy = race;
            copy.playedAt = round;
            const auto start = std::chrono::steady_clock::now();
            RunShelf(folder).keepRecent(copy);
            keep = std::min(keep, secondsSince(start));
        }
        std::filesystem::remove_all(folder);
        std::printf("recording step_us=%.4f frame_share=%.3g keep_ms=%.2f\n", stepUs,
                    stepUs / 1e6 * 60, keep * 1000);
    }
    for (const std::string& file : files) {
        const DecodedRun decoded = readRunFile(file);
        if (!decoded) {
            std::fprintf(stderr, "run_figures: %s\n", decoded.error.c_str());
            return 1;
        }
        // The fastest of five: what one check costs on one core, without the machine's noise.
        double best = 1e9;
        VerifyResult result;
        for (int round = 0; round < 5; ++round) {
            const auto start = std::chrono::steady_clock::now();
            result = verifyRun(*decoded.run, resources);
            best = std::min(best, secondsSince(start));
        }
        if (!result.played || !result.matches) {
            const RunOutcome& o = decoded.run->outcome;
            std::fprintf(stderr,
                         "run_figures: %s does not check: %s (recorded score %d, %u steps, end "
                         "%d; played score %d, %u steps, end %d)\n",
                         file.c_str(), result.error.c_str(), o.score, o.steps, int(o.end),
                         result.score, result.steps, int(result.end));
            return 1;
        }
        const double gameSeconds = double(result.steps) / 60;
        const double ratio = best / gameSeconds;
        std::printf(
            "verify file=%s steps=%u game_s=%.2f verify_ms=%.2f ratio=%.6f "
            "five_minute_ms=%.1f\n",
            file.c_str(), result.steps, gameSeconds, best * 1000, ratio, ratio * 300 * 1000);
    }
    return 0;
}
