// What the page's window.vantrel asks the running game (web/page/vantrel.js).
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "automation/effects_heard.h"
#include "automation/json_writer.h"
#include "automation/state_dump.h"
#include "engine/director.h"
#include "views/ui_application.h"

namespace {

/// A copy the page frees with _free.
char* forThePage(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

extern "C" {

/// The state dump as JSON, or null before the application exists.
EMSCRIPTEN_KEEPALIVE char* vantrel_dump() {
    if (!views::UIApplication::exists())
        return nullptr;
    // Without a script the page's first question starts the list of effects heard.
    if (engine::Director::hasSharedDirector())
        automation::EffectsHeard::of(engine::Director::sharedDirector().audioPlayer());
    return forThePage(automation::stateDumpJson(views::UIApplication::sharedApplication()));
}

/// The frame figures so far: frames, and the mean update and render milliseconds a frame.
EMSCRIPTEN_KEEPALIVE char* vantrel_frame_figures() {
    if (!views::UIApplication::exists())
        return nullptr;
    views::UIApplication& app = views::UIApplication::sharedApplication();
    const long long frames = app.frame();
    const double perFrame = frames > 0 ? 1000.0 / static_cast<double>(frames) : 0.0;
    automation::JsonWriter json;
    json.beginObject();
    json.member("frames", frames);
    json.member("update_ms", app.totalUpdateSeconds() * perFrame);
    json.member("render_ms", app.totalRenderSeconds() * perFrame);
    json.endObject();
    return forThePage(json.str());
}

}  // extern "C"
