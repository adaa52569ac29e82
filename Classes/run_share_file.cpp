/*
 * Hands a run out as a link, and where possible as a file, and reads either form back. shareRun()
 * encodes the run once and uses those bytes for both, gathering what happened into one message.
 * readSharedRun() tells the two forms apart by their first bytes, brings both to decodeRun(), and
 * lets a run through only if this game can play it.
 */
#include "run_share_file.h"

#include <span>
#include <system_error>
#include <variant>
#include <vector>

#include "daily_race.h"
#include "platform/files.h"
#include "platform/share.h"
#include "run_share.h"

namespace {

// Only a view of the text's memory: nothing is copied, so the text must outlive the span.
std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// A run file's first bytes.
bool looksLikeRunFile(std::string_view bytes) {
    // substr stops at the end of the data, so input shorter than four bytes simply does not match.
    return bytes.substr(0, 4) == "VRUN";
}

std::string fileName(const Run& run) {
    std::string day = "undated";
    // A time of zero or less counts as unknown: seed 7 with score 120 then gives
    // "run-undated-seed7-120.run".
    if (run.playedAt > 0)
        day = daily_race::dateText(daily_race::civilFromDays(daily_race::utcDay(run.playedAt)));
    return "run-" + day + "-seed" + std::to_string(run.seed) + "-" +
           std::to_string(run.outcome.score) + ".run";
}

}  // namespace

SharedRun shareRun(const Run& run, const std::filesystem::path& documents) {
    SharedRun shared;
    const std::vector<std::uint8_t> bytes = encodeRun(run);
    const bool pagePart = platform::linksCompletedByPage();
    shared.link = run_share::shareLink(bytes, pagePart ? "" : "index.html");
    const platform::ShareResult result = platform::shareLink(shared.link);
    if (result == platform::ShareResult::ShareSheet) {
        shared.message = "The link to this run is ready to send.";
    } else if (result == platform::ShareResult::Clipboard) {
        shared.message = pagePart ? "The link to this run is on the clipboard."
                                  : "The link to this run is on the clipboard: put it after the "
                                    "game page's address.";
    } else {
        shared.message = "The link could not be handed on.";
    }
    // The link alone is the result here, and shared.file stays empty.
    if (pagePart || documents.empty())
        return shared;
    // The file too: the run's own bytes, which `vantrel --open FILE` and the page both play.
    const std::filesystem::path folder = documents / "Shared";
    // With an error code, a folder that cannot be made is reported in the message instead of
    // thrown. It is tested before the write, so the message below names whichever of the two steps
    // failed.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / fileName(run);
    std::string error;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!ec && platform::writeFileAtomically(file, data, &error)) {
        shared.file = file;
        shared.message += " The run is saved as " + file.string() + ".";
    } else {
        shared.message +=
            " The run could not be saved as a file: " + (ec ? ec.message() : error) + ".";
    }
    return shared;
}

std::shared_ptr<const Run> readSharedRun(std::string_view bytes, std::string* error) {
    auto refuse = [error](std::string why) -> std::shared_ptr<const Run> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    DecodedRun decoded;
    if (looksLikeRunFile(bytes)) {
        // Raw bytes are measured here because they bypass runBytesFromLink(), which applies the
        // same limit to links.
        if (bytes.size() > run_share::kMaxSharedRunBytes)
            return refuse("This run is larger than 64 KB: it is not a run of this game.");
        decoded = decodeRun(asBytes(bytes));
    } else {
        auto fromLink = run_share::runBytesFromLink(bytes);
        if (auto* why = std::get_if<std::string>(&fromLink))
            return refuse(*why);
        const auto& linked = std::get<std::vector<std::uint8_t>>(fromLink);
        decoded = decodeRun(linked);
    }
    if (!decoded)
        return refuse(decoded.error);
    // A run can decode correctly and still not be playable in this game, so this comes as a
    // separate check after decoding.
    if (std::string why = runPlayableHere(*decoded.run); !why.empty())
        return refuse(why);
    return std::make_shared<const Run>(std::move(*decoded.run));
}
