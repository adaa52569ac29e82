// What the page's window.vantrel asks the running game (web/page/vantrel.js).
#include <cstdlib>
#include <cstring>
#include <string>

#include "automation/effects_heard.h"
#include "automation/frame_figures.h"
#include "automation/json_writer.h"
#include "automation/state_dump.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "platform/page_export.h"
#include "views/ui_application.h"
#include "views/ui_text_field.h"
#include "views/ui_window.h"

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

/// What the page follows as the game goes (web/page/page.js, a few times a second): whether
/// a race is under way (no dialogue over it, not paused), and the name field being edited, in
/// the screen's points, with its text. Null before the application exists.
VANTREL_PAGE_EXPORT char* vantrel_page_state() {
    if (!views::UIApplication::exists())
        return nullptr;
    views::UIApplication& app = views::UIApplication::sharedApplication();
    views::UIWindow* window = app.keyWindow();
    engine::Director* director =
        engine::Director::hasSharedDirector() ? &engine::Director::sharedDirector() : nullptr;
    const engine::Layer* layer = director != nullptr ? director->runningLayer() : nullptr;
    const bool paused = director != nullptr && director->isPaused();
    const bool dialogue = window != nullptr && window->topmostAlert() != nullptr;
    automation::JsonWriter json;
    json.beginObject();
    json.member("race",
                layer != nullptr && layer->className() == "HelloWorld" && !paused && !dialogue);
    json.member("paused", paused);
    json.key("field");
    const views::UITextField* field = window != nullptr ? window->firstResponder() : nullptr;
    if (field != nullptr) {
        const platform::Point at = field->originInWindow();
        json.beginArray();
        json.value(at.x);
        json.value(at.y);
        json.value(field->frame().size.width);
        json.value(field->frame().size.height);
        json.endArray();
        json.member("text", field->text());
    } else {
        json.null();
    }
    json.endObject();
    return forThePage(json.str());
}

}  // extern "C"
