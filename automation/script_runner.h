#pragma once
// Drives the real game from a script of timed input (--script) and prints the timedemo
// figures (--timedemo), through the application's automation hook.

namespace automation {

/// Registers the hook factory with the application. Call before UIApplicationMain.
void installScriptRunner();

}  // namespace automation
