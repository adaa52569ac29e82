#pragma once
// Drives the real game from a script of timed input (--script) and prints the timedemo
// figures (--timedemo), through the application's automation hook.

#include <memory>
#include <string>

#include "platform/launch_options.h"
#include "views/ui_application.h"

namespace automation {

/// The hook for the launch options (--timedemo comes only with --script): null without a
/// script, or (with error set) for a bad one.
std::unique_ptr<views::ApplicationHook> makeScriptRunner(const platform::LaunchOptions& options,
                                                         std::string* error);

/// Registers the hook factory with the application. Call before UIApplicationMain.
void installScriptRunner();

}  // namespace automation
