// What the page's window.vantrel asks the running game (web/page/vantrel.js).
#include <cstdlib>
#include <cstring>
#include <string>

#include "automation/effects_heard.h"
#include "automation/frame_figures.h"
#include "automation/json_writer.h"
#include "automation/state_dump.h"
#include "engine/director.h"
#include "platform/page_export.h"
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
VANTREL_PAGE_EXPORT char* vantrel_dump() {
    if (!views::UIApplication::exists())
        return nullptr;
    // Without a script the page's first question starts the list of effects heard.
    if (engine::Director::hasSharedDirector())
        automation::EffectsHeard::of(engine::Director::sharedDirector().audioPlayer());
    return forThePage(automation::stateDumpJson(views::UIApplication::sharedApplication()));
}

/// The frame figures so far: frames, and the mean update and render milliseconds a frame.
VANTREL_PAGE_EXPORT char* vantrel_frame_figures() {
    if (!views::UIApplication::exists())
        return nullptr;
    const automation::FrameFigures figures =
        automation::frameFigures(views::UIApplication::sharedApplication());
    automation::JsonWriter json;
    json.beginObject();
    json.member("frames", figures.frames);
    json.member("update_ms", figures.updateMs);
    json.member("render_ms", figures.renderMs);
    json.endObject();
    return forThePage(json.str());
}

}  // extern "C"
