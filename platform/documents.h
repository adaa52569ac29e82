#pragma once
// The application's Documents folder and the folder the resources are loaded from.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// The Documents folder: `override` when given, else the game's data folder
/// ($XDG_DATA_HOME/vantrel/vantrel, else $HOME/.local/share/vantrel/vantrel; an empty or
/// relative variable counts as unset) + "Documents". Created when missing. nullopt (with
/// `error` set) when no folder can be had.
std::optional<std::filesystem::path> documentsFolder(
    const std::optional<std::filesystem::path>& override, std::string* error = nullptr);

/// The resources folder: `override` when given, else the installed share/games/vantrel found
/// relative to the running binary, else the one of the configured install prefix, else the
/// source tree's Resources/. nullopt (with `error` set) when none exists.
std::optional<std::filesystem::path> resourcesFolder(
    const std::optional<std::filesystem::path>& override, std::string* error = nullptr);

}  // namespace platform
