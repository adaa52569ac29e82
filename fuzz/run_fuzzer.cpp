// Any bytes as a shared run (a run file, or a text holding its link): reading never crashes
// and its work stays bounded; a run that is accepted writes back to bytes that read as the
// same run, and its link carries exactly those bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "run_file.h"
#include "run_share.h"
#include "run_share_file.h"

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "run fuzzer: %s\n", what);
        std::abort();
    }
}

bool sameRun(const Run& a, const Run& b) {
    if (a.seed != b.seed || a.carColour != b.carColour || a.playedAt != b.playedAt ||
        a.name != b.name || a.simulationVersion != b.simulationVersion ||
        a.outcome.score != b.outcome.score || a.outcome.steps != b.outcome.steps ||
        a.outcome.end != b.outcome.end || a.tilts.size() != b.tilts.size() ||
        a.events.size() != b.events.size())
        return false;
    for (std::size_t i = 0; i < a.tilts.size(); ++i) {
        if (a.tilts[i].step != b.tilts[i].step || a.tilts[i].x != b.tilts[i].x)
            return false;
    }
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const RunEvent& x = a.events[i];
        const RunEvent& y = b.events[i];
        if (x.step != y.step || x.kind != y.kind || x.phase != y.phase || x.x != y.x ||
            x.y != y.y || x.key != y.key)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The decoder itself, on the raw bytes.
    const DecodedRun decoded = decodeRun({data, size});
    require(decoded.run.has_value() != !decoded.error.empty(), "a run and a reason, or neither");
    if (decoded) {
        const Run& run = *decoded.run;
        require(run.outcome.steps <= kMaxRunSteps, "a run longer than two hours was accepted");
        const std::vector<std::uint8_t> again = encodeRun(run);
        const DecodedRun reread = decodeRun(again);
        require(reread && sameRun(run, *reread.run), "an accepted run does not write back");
        const auto linked = run_share::runBytesFromLink(run_share::shareLink(again));
        require(std::holds_alternative<std::vector<std::uint8_t>>(linked) &&
                    std::get<std::vector<std::uint8_t>>(linked) == again,
                "a run's link does not carry its bytes");
    }

    // The same bytes as a shared file: a run, or a text holding a link.
    std::string error;
    const auto shared = readSharedRun(bytes, &error);
    require((shared != nullptr) != !error.empty(), "a shared run and a reason, or neither");
    if (shared)
        require(runPlayableHere(*shared).empty(), "a shared run that cannot be played");
    return 0;
}
