// Any bytes as "SelectedColor.txt": loading never crashes and always leaves a whole store
// (every setting present after the launch defaults, the two lists of one length and no
// longer than what the file held), and what the game then writes reads back the same.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/plist.h"
#include "vantrelAppDelegate.h"

namespace {

namespace fs = std::filesystem;

/// A folder of our own for the whole run: in memory when possible, so that the fsync of
/// each save costs nothing.
const fs::path& folder() {
    static const fs::path path = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "vantrel-store-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return fs::path(pattern);
    }();
    return path;
}

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "store fuzzer: %s\n", what);
        std::abort();
    }
}

/// How many string entries the array under key holds in the parsed file (0 when absent).
std::size_t stringsIn(const std::optional<platform::PlistValue>& root, const char* key) {
    if (!root || !root->isDict())
        return 0;
    const platform::PlistValue* v = root->find(key);
    if (!v || !v->isArray())
        return 0;
    std::size_t n = 0;
    for (const auto& item : v->array) n += item.isString() ? 1 : 0;
    return n;
}

struct Loaded {
    std::string carcolor, vswitch, sswitch;
    float slidevalue;
    std::vector<std::string> scores, names;
    bool operator==(const Loaded&) const = default;
};

Loaded load(vantrelAppDelegate& d) {
    d.readData();
    d.applyDefaults();
    // The accessors take the value of each setting: an absent one throws here.
    return {d.carcolor(),   d.vswitch(),  d.sswitch(),
            d.slidevalue(), d.arrScore(), d.arrPlayerName()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input starts in an empty folder: the copies of unreadable files the game keeps
    // aside pile up otherwise, and after a thousand of them it rightly refuses to save.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder()))
        fs::remove_all(entry.path());
    const fs::path file = folder() / "SelectedColor.txt";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // What the file held, as the store reads it: a text with a NUL byte is no XML at all
    // (and libplist 2.2 asserts on a NUL inside an XML string, so it is never handed one).
    const bool corruptText = bytes.rfind("bplist", 0) != 0 && bytes.find('\0') != std::string::npos;
    const std::optional<platform::PlistValue> parsed =
        corruptText ? std::nullopt : platform::parsePlist(bytes);

    vantrelAppDelegate first(folder());
    const Loaded loaded = load(first);
    require(loaded.scores.size() == loaded.names.size(), "lists of different lengths");
    require(loaded.scores.size() <= stringsIn(parsed, "score"), "more scores than the file held");
    require(loaded.names.size() <= stringsIn(parsed, "playerName"),
            "more names than the file held");

    // The game's own write of it reads back as the same store...
    first.writeDataToFile();
    const std::optional<std::string> written = platform::readFile(file);
    require(written.has_value(), "the store was not written");
    const std::optional<platform::PlistValue> root = platform::parsePlist(*written);
    require(root && root->isDict() && root->dict.size() == 6, "the written store does not parse");
    vantrelAppDelegate second(folder());
    Loaded again = load(second);
    // ...except the volume, which the file keeps to six decimals.
    require(again.carcolor == loaded.carcolor && again.vswitch == loaded.vswitch &&
                again.sswitch == loaded.sswitch,
            "a setting changed through a save");
    require(again.scores == loaded.scores && again.names == loaded.names,
            "the score board changed through a save");

    // From then on a save is a fixed point.
    second.writeDataToFile();
    const std::optional<std::string> rewritten = platform::readFile(file);
    vantrelAppDelegate third(folder());
    third.readData();
    third.applyDefaults();
    third.writeDataToFile();
    require(rewritten == platform::readFile(file), "saving a loaded store changes it");
    return 0;
}
