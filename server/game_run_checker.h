#pragma once
// The RunChecker of the game itself: its run decoder, its verification (the race played
// again with no window, drawing or sound) and its daily seed, linked in.

#include <filesystem>
#include <memory>

#include "run_checker.h"

namespace server {

/// The checker over the game's code, loading what the race needs from the resources folder.
std::unique_ptr<RunChecker> makeGameRunChecker(const std::filesystem::path& resources);

}  // namespace server
