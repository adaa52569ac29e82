// vantrel: process entry. Hands control to the application with our delegate class; a run
// to check (--verify FILE) is checked here, with no window, drawing or sound at all.
#include <cstdio>

#include "automation/script_runner.h"
#include "platform/documents.h"
#include "platform/launch_options.h"
#include "run_verify.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

int main(int argc, char** argv) {
    const platform::ParseResult parsed = platform::parseLaunchOptions(argc, argv);
    if (parsed.options && parsed.options->verify && !parsed.options->help &&
        !parsed.options->version) {
        std::string error;
        const auto resources = platform::resourcesFolder(parsed.options->resources, &error);
        if (!resources) {
            std::fprintf(stderr, "vantrel: %s\n", error.c_str());
            return 1;
        }
        return verifyRunFile(*parsed.options->verify, *resources);
    }
    views::registerDelegateClass("vantrelAppDelegate",
                                 [] { return std::make_unique<vantrelAppDelegate>(); });
    automation::installScriptRunner();
    return views::UIApplicationMain(argc, argv, nullptr, "vantrelAppDelegate");
}
