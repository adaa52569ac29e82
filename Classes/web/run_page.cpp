// What the page's window.vantrel asks of the game's runs (web/page/page.js): the last race's
// run as base64, and how a run watched with ?replay= ended. Built into the browser build only.

#include <cstdlib>
#include <cstring>
#include <string>

#include "HelloWorldScene.h"
#include "engine/director.h"
#include "platform/files.h"
#include "run_hash.h"
#include "run_replay.h"
#include "run_shelf.h"
#include "views/ui_application.h"

namespace {

char* forThePage(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string base64(const std::string& bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                           (unsigned char)bytes[i + 2];
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return out;
}

}  // namespace

extern "C" {

/// The run of the last race kept (its file's bytes, base64), or null when none is.
__attribute__((used)) char* vantrel_last_run() {
    if (!views::UIApplication::exists())
        return nullptr;
    const RunShelf shelf(views::UIApplication::sharedApplication().documentsFolder());
    const auto files = shelf.recentFiles();
    if (files.empty())
        return nullptr;
    const auto bytes = platform::readFile(files.front(), kMaxRunFileBytes);
    if (!bytes)
        return nullptr;
    return forThePage(base64(*bytes));
}

/// How the run being watched ended, as JSON: {"finished":false} until its last step has been
/// played, then {"finished":true,"score":N,"steps":S,"hash":"H","matches":true}.
__attribute__((used)) char* vantrel_replay_result() {
    if (!engine::Director::hasSharedDirector())
        return nullptr;
    HelloWorld* race = HelloWorld::running();
    if (!race || !race->replay())
        return forThePage("{\"finished\":false,\"watching\":false}");
    const VerifyResult& r = race->replay()->result();
    if (!r.played)
        return forThePage("{\"finished\":false,\"watching\":true}");
    return forThePage("{\"finished\":true,\"watching\":true,\"score\":" + std::to_string(r.score) +
                      ",\"steps\":" + std::to_string(r.steps) + ",\"hash\":\"" + hashText(r.hash) +
                      "\",\"matches\":" + (r.matches ? "true" : "false") + "}");
}

}  // extern "C"
