#pragma once
// Drives the real game from a script of timed input (--script) and prints the timedemo
// figures (--timedemo), through the application's automation hook.

#include <memory>
#include <string>
#include <vector>

#include "platform/launch_options.h"
#include "views/ui_application.h"

namespace automation {

/// The hook for the launch options: null without --script or --timedemo, or (with error set)
/// for a bad script.
std::unique_ptr<views::ApplicationHook> makeScriptRunner(const platform::LaunchOptions& options,
                                                         std::string* error);

/// The nearest-rank quantile q (0 < q <= 1) of per-frame costs; 0 for none.
double frameCostQuantile(std::vector<float> costs, double q);

/// Registers the hook factory with the application. Call before UIApplicationMain.
void installScriptRunner();

}  // namespace automation
