#pragma once
// The state dump of the automation contract: one JSON object with the time, the running
// screen and its fields, timers, the engine's node tree, the views over it, the audio, the
// vibrations and the store.

#include <filesystem>
#include <string>

namespace views {
class UIApplication;
}

namespace automation {

/// The state of the running application as JSON.
std::string stateDumpJson(views::UIApplication& application);

/// Writes the dump atomically (readers never see half a file). False on failure.
bool writeStateDump(views::UIApplication& application, const std::filesystem::path& path);

}  // namespace automation
