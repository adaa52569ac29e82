#include "platform/documents.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace platform {

namespace {

void setError(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
}

bool isFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

std::optional<std::filesystem::path> ensureFolder(const std::filesystem::path& folder,
                                                  std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!isFolder(folder)) {
        setError(error, "cannot create the documents folder " + folder.string() +
                            (ec ? " (" + ec.message() + ")" : std::string()) +
                            "; give a writable one with --data-dir DIR");
        return std::nullopt;
    }
    return folder;
}

/// The folder holding the running binary, from /proc (Linux).
std::optional<std::filesystem::path> executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::nullopt;
    return exe.parent_path();
}

/// The variable's value when it is an absolute path. The XDG rules count an empty variable as
/// unset and a relative one as invalid (it would follow the working folder).
std::optional<std::filesystem::path> absolutePathIn(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> documentsFolder(
    const std::optional<std::filesystem::path>& override, std::string* error) {
    if (override)
        return ensureFolder(*override, error);
    // The game's own data folder: $XDG_DATA_HOME/vantrel/vantrel, else
    // $HOME/.local/share/vantrel/vantrel (where SDL's preferences path puts it).
    std::optional<std::filesystem::path> base = absolutePathIn("XDG_DATA_HOME");
    if (!base) {
        if (const auto home = absolutePathIn("HOME"))
            base = *home / ".local" / "share";
    }
    if (!base) {
        setError(error,
                 "no folder for saved data (neither XDG_DATA_HOME nor HOME is an absolute "
                 "path); set HOME or XDG_DATA_HOME, or give --data-dir DIR");
        return std::nullopt;
    }
    return ensureFolder(*base / "vantrel" / "vantrel" / "Documents", error);
}

std::optional<std::filesystem::path> resourcesFolder(
    const std::optional<std::filesystem::path>& override, std::string* error) {
    if (override) {
        if (isFolder(*override))
            return *override;
        setError(error, "resources folder " + override->string() +
                            " not found. Give the folder of the game's images and sounds with "
                            "--resources DIR.");
        return std::nullopt;
    }
    // Installed: <prefix>/games/vantrel beside <prefix>/share/games/vantrel, wherever the
    // prefix is (an unpacked package, a moved install); then the configured prefix; then,
    // for a binary that was never installed, the source tree (left out of packaged builds).
    std::vector<std::filesystem::path> candidates;
    if (const auto bin = executableFolder())
        candidates.push_back((*bin / VANTREL_RESOURCES_FROM_BINARY).lexically_normal());
    candidates.emplace_back(VANTREL_INSTALLED_RESOURCES);
    if (const std::filesystem::path source = VANTREL_SOURCE_RESOURCES; !source.empty())
        candidates.push_back(source);
    std::string looked;
    for (const auto& candidate : candidates) {
        if (isFolder(candidate))
            return candidate;
        looked += (looked.empty() ? "" : ", ") + candidate.string();
    }
    setError(error, "no resources folder (looked in " + looked +
                        "). Install the game or give --resources DIR.");
    return std::nullopt;
}

}  // namespace platform
