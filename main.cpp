// vantrel: process entry. Hands control to the application with our delegate class.
#include "automation/script_runner.h"
#include "vantrelAppDelegate.h"
#include "views/ui_application.h"

int main(int argc, char** argv) {
    views::registerDelegateClass("vantrelAppDelegate",
                                 [] { return std::make_unique<vantrelAppDelegate>(); });
    automation::installScriptRunner();
    return views::UIApplicationMain(argc, argv, nullptr, "vantrelAppDelegate");
}
