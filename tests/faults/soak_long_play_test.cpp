// Long play on the real binary: races and every screen in turn for a long stretch of virtual
// time (30 minutes, or VANTREL_SOAK_MINUTES). Each time the game is back at the menu its
// node tree, timers, delayed calls and views are those of the first menu, and the run ends
// cleanly (under the sanitizer build, LeakSanitizer fails the run on any leak at exit). In a
// build without AddressSanitizer the peak memory of the long run stays within 10 % of a
// 2-minute run's.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "faults/fault_run.h"
#include "support/json.h"
#include "support/run_game.h"

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_SOAK_ASAN 1
#endif
#endif

namespace {

int soakMinutes() {
    if (const char* env = std::getenv("VANTREL_SOAK_MINUTES"))
        return std::max(1, std::atoi(env));
    return 30;
}

/// One round: a race (held in the middle and shooting, or left to crash at once), NO to
/// posting the score, then car choice (next car), settings, how-to and about, each left with
/// OK; then a dump of the menu. Returns the script lines from time t on and advances t.
std::string round(int index, double& t, int dumpIndex) {
    std::ostringstream s;
    auto at = [&](double dt, const std::string& command) {
        t += dt;
        s << "at " << t << " " << command << "\n";
    };
    const double start = t;
    at(0, "tap 129 104");  // play
    bool steered = index % 2 == 1;
    if (steered) {
        at(5.4, "tilt 0.32");  // the race starts 5.5 s after the tap: steer to the middle
        at(1.1, "tilt 0");
        // Below the dialogue that comes when the race is lost, and below the menu buttons.
        for (int shot = 0; shot < 80; ++shot) at(0.5, "tap 160 440");
        at(0, "tilt -0.5");  // then off the road onto the tyres, to lose within seconds
    } else {
        at(5.4, "tilt 0");  // left at the edge: lost within about ten seconds
    }
    t = start + (steered ? 85 : 45);  // the race is lost by then, and its dialogue shows
    at(0, "dump race" + std::to_string(dumpIndex) + ".json");
    at(0.1, "alert-button 1");  // NO: back to the menu
    at(1, "tap 129 172");       // choose car
    at(1, "tap 190 310");       // the next car
    at(1, "tap 160 433");       // OK
    at(1, "tap 129 240");       // settings
    at(1, "tap 160 328");       // OK
    at(1, "tap 129 308");       // how to
    at(1, "tap 160 461");       // OK
    at(1, "tap 129 376");       // about
    at(1, "tap 160 461");       // OK
    at(1, "dump menu" + std::to_string(dumpIndex) + ".json");
    return s.str();
}

struct Soak {
    std::string script;
    int rounds = 0;
};

Soak soakScript(double minutes) {
    Soak soak;
    std::ostringstream s;
    s.precision(10);
    double t = 3;
    s << "at 1 dump menu0.json\n";
    while (t < minutes * 60) {
        ++soak.rounds;
        s << round(soak.rounds, t, soak.rounds);
    }
    s << "at " << t + 0.5 << " terminate\n";
    soak.script = s.str();
    return soak;
}

/// What must come back to the first menu's values: counts of every kind of thing.
struct Census {
    std::size_t nodes = 0, actions = 0, timers = 0, delayed = 0, views = 0, alerts = 0;
    std::string scene;
    bool operator==(const Census&) const = default;
};

void countNodes(const testjson::Json& nodes, Census& c) {
    for (const testjson::Json& n : nodes.items()) {
        ++c.nodes;
        if (n.has("actions"))
            c.actions += std::size_t(n["actions"].number());
        countNodes(n["children"], c);
    }
}

void countViews(const testjson::Json& views, Census& c) {
    for (const testjson::Json& v : views.items()) {
        ++c.views;
        countViews(v["children"], c);
    }
}

Census census(const testjson::Json& dump) {
    Census c;
    c.scene = dump["scene"].str();
    countNodes(dump["nodes"], c);
    countViews(dump["views"], c);
    c.timers = dump["timers"].size();
    c.delayed = dump["delayed"].size();
    if (dump.has("alerts"))
        c.alerts = dump["alerts"].size();
    return c;
}

std::ostream& operator<<(std::ostream& os, const Census& c) {
    return os << c.scene << ": " << c.nodes << " nodes, " << c.actions << " actions, " << c.timers
              << " timers, " << c.delayed << " delayed, " << c.views << " views, " << c.alerts
              << " alerts";
}

[[maybe_unused]] long peakRss(const faults::FaultRun& run) {
    const auto at = run.out.find("peak_rss_kb=");
    return at == std::string::npos ? -1 : std::atol(run.out.c_str() + at + 12);
}

}  // namespace

TEST(SoakLongPlay, EveryScreenAgainAndAgainLeavesNothingBehind) {
    const int minutes = soakMinutes();
    const Soak soak = soakScript(minutes);
    testgame::GameDir dir;
    faults::FaultRun run = faults::runFaulty(
        dir, soak.script, faults::FaultOptions().withExtraArgs({"--timedemo"}).withTimeout(3600));
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    std::printf("%d virtual minutes, %d rounds: %s", minutes, soak.rounds, run.out.c_str());

    const Census baseline = census(dir.dump("menu0.json"));
    EXPECT_EQ(baseline.scene, "menu_screen");
    int races = 0;
    for (int i = 1; i <= soak.rounds; ++i) {
        const testjson::Json race = dir.dump("race" + std::to_string(i) + ".json");
        // Each round really raced and lost: the dialogue asks about the score.
        EXPECT_EQ(race["scene"].str(), "HelloWorld") << "round " << i;
        if (!race.has("alerts") || race["alerts"].size() != 1)
            ADD_FAILURE() << "round " << i << ": no dialogue at " << race["time"].number() << " s, "
                          << census(race);
        races +=
            race["scene"].str() == "HelloWorld" && race.has("alerts") && race["alerts"].size() == 1;
        EXPECT_EQ(census(dir.dump("menu" + std::to_string(i) + ".json")), baseline)
            << "round " << i << " (the first menu: " << baseline << ")";
    }
    EXPECT_EQ(races, soak.rounds) << "rounds whose race had ended in the dialogue";
    EXPECT_TRUE(run.err.find("LeakSanitizer") == std::string::npos) << run.err;

#ifdef VANTREL_SOAK_ASAN
    std::printf("peak memory not compared: AddressSanitizer's quarantine holds freed memory\n");
#else
    // The same play for two minutes: the long run's peak is within 10 % of it.
    testgame::GameDir shortDir;
    faults::FaultRun shortRun =
        faults::runFaulty(shortDir, soakScript(2).script,
                          faults::FaultOptions().withExtraArgs({"--timedemo"}).withTimeout(600));
    ASSERT_EQ(shortRun.status, 0) << faults::describe(shortRun);
    const long longPeak = peakRss(run);
    const long shortPeak = peakRss(shortRun);
    ASSERT_GT(longPeak, 0) << run.out;
    ASSERT_GT(shortPeak, 0) << shortRun.out;
    std::printf("peak memory: %ld KiB after 2 minutes, %ld KiB after %d minutes\n", shortPeak,
                longPeak, minutes);
    EXPECT_LE(double(longPeak), 1.10 * double(shortPeak));
#endif
}
