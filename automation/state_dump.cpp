/*
 * Walks the live engine and view trees and turns what it finds into one JSON object, returned as
 * text or written to a file. The helpers append to the same JsonWriter in turn, so the order of
 * the calls is the order of the keys. Engine nodes and views are written recursively, while the
 * running layer, each view and the application's delegate describe themselves through a field
 * visitor that adds keys to whichever object its caller has open. Where a director, layer, window
 * or delegate is absent, its keys still appear with null, false or empty values, so readers can
 * rely on the same top-level keys.
 */
#include "automation/state_dump.h"

#include "automation/effects_heard.h"
#include "automation/json_writer.h"
#include "engine/director.h"
#include "engine/field_visitor.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/particle_sun.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "platform/files.h"
#include "views/ui_alert_view.h"
#include "views/ui_application.h"
#include "views/ui_view.h"
#include "views/ui_window.h"

namespace automation {

namespace {

// Sizes go through here too: 320 by 480 becomes a pair with the width first.
void writePoint(JsonWriter& json, float x, float y) {
    json.beginArray();
    json.value(x);
    json.value(y);
    json.endArray();
}

// The four numbers are flat, in the order x, y, width, height, not a point and a size nested in an
// outer array.
void writeRect(JsonWriter& json, const platform::Rect& r) {
    json.beginArray();
    json.value(r.origin.x);
    json.value(r.origin.y);
    json.value(r.size.width);
    json.value(r.size.height);
    json.endArray();
}

/// Writes fields, or a view's own keys, as the keys of the object the caller opened.
class JsonFieldVisitor final : public engine::NodeFieldVisitor {
public:
    // Keeps just a reference, so the writer must outlive the visitor.
    explicit JsonFieldVisitor(JsonWriter& json) : json_(json) {}
    using engine::NodeFieldVisitor::field;

    void field(std::string_view name, double value) override { json_.member(name, value); }
    void field(std::string_view name, int value) override { json_.member(name, value); }
    void field(std::string_view name, float value) override { json_.member(name, value); }
    void field(std::string_view name, bool value) override { json_.member(name, value); }
    void field(std::string_view name, std::string_view value) override {
        json_.member(name, value);
    }
    void field(std::string_view name, const std::vector<std::string>& value) override {
        json_.member(name, value);
    }
    // Rows stay separate: a table of two rows becomes an outer array with two entries, and an
    // empty table an empty array.
    void field(std::string_view name, const std::vector<std::vector<std::string>>& rows) override {
        json_.key(name);
        json_.beginArray();
        for (const auto& row : rows) json_.value(row);
        json_.endArray();
    }
    void field(std::string_view name, platform::Size size) override {
        json_.key(name);
        writePoint(json_, size.width, size.height);
    }
    void field(std::string_view name, platform::Point point) override {
        json_.key(name);
        writePoint(json_, point.x, point.y);
    }
    // Names the view by its class and goes no deeper, so a field that points back up the tree
    // cannot start a recursion.
    void field(std::string_view name, const views::UIView* view) override {
        json_.key(name);
        if (view != nullptr) {
            json_.value(view->className());
        } else {
            json_.null();
        }
    }
    void nullField(std::string_view name) override {
        json_.key(name);
        json_.null();
    }
    // Reduces a node to a single value. A sprite with no frame name but the image car2.png gives
    // "car2.png"; one with neither gives null. A null in the output can therefore mean no node at
    // all, or a node with nothing to name it by.
    void field(std::string_view name, const engine::Node* node) override {
        json_.key(name);
        if (node == nullptr) {
            json_.null();
        } else if (node->kind() == engine::Node::Kind::Sprite) {
            // The unchecked cast relies on kind(): a class that reports Sprite must derive from
            // engine::Sprite. The Label casts depend on the same rule.
            const auto* sprite = static_cast<const engine::Sprite*>(node);
            if (!sprite->frameName().empty()) {
                json_.value(sprite->frameName());
            } else if (!sprite->imageName().empty()) {
                json_.value(sprite->imageName());
            } else {
                json_.null();
            }
        } else if (node->kind() == engine::Node::Kind::Label) {
            json_.value(static_cast<const engine::Label*>(node)->string());
        } else if (node->kind() == engine::Node::Kind::Emitter) {
            // An emitter has no picture or text to name; say that one is there.
            json_.value("emitter");
        } else {
            json_.null();
        }
    }
    void fieldCount(std::string_view name, std::size_t count) override {
        json_.member(name, count);
    }

private:
    JsonWriter& json_;
};

// A kind without its own case is reported as "layer", so a new one needs a case here to be told
// apart.
const char* nodeKind(engine::Node::Kind kind) {
    switch (kind) {
        case engine::Node::Kind::Sprite:
            return "sprite";
        case engine::Node::Kind::Label:
            return "label";
        case engine::Node::Kind::Emitter:
            return "emitter";
        default:
            return "layer";
    }
}

// Goes depth first, with children in the order the node holds them. Positions are written as each
// node stores them, without adding those of its ancestors.
void writeNode(JsonWriter& json, const engine::Node& node) {
    json.beginObject();
    json.member("kind", nodeKind(node.kind()));
    json.key("pos");
    writePoint(json, node.position().x, node.position().y);
    json.key("size");
    writePoint(json, node.contentSize().width, node.contentSize().height);
    switch (node.kind()) {
        case engine::Node::Kind::Sprite: {
            const auto& sprite = static_cast<const engine::Sprite&>(node);
            // Either "frame" or "image" is present, not both. With both names empty, "image" is an
            // empty string here, whereas the field visitor writes null.
            if (!sprite.frameName().empty()) {
                json.member("frame", sprite.frameName());
            } else {
                json.member("image", sprite.imageName());
            }
            json.key("rect");
            writeRect(json, sprite.textureRect());
            break;
        }
        case engine::Node::Kind::Label: {
            const auto& label = static_cast<const engine::Label&>(node);
            json.member("text", label.string());
            json.member("font", label.fontName());
            json.member("fontSize", label.fontSize());
            json.key("color");
            json.beginArray();
            // The casts make each channel go out as a number, whatever type the colour stores it
            // in.
            json.value(int(label.color().r));
            json.value(int(label.color().g));
            json.value(int(label.color().b));
            json.endArray();
            break;
        }
        case engine::Node::Kind::Emitter: {
            // The Emitter kind does not prove the node is a ParticleSun, hence the checked cast;
            // another emitter gets just the common keys.
            if (const auto* sun = dynamic_cast<const engine::ParticleSun*>(&node)) {
                json.member("endSize", sun->endSize());
                json.member("life", sun->life());
                json.member("duration", sun->duration());
            }
            break;
        }
        default:
            break;
    }
    json.member("actions", node.numberOfRunningActions());
    json.key("children");
    json.beginArray();
    for (const auto& child : node.children()) writeNode(json, *child);
    json.endArray();
    json.endObject();
}

// The view's own keys land in the same object, between "frame" and "children", so a describe()
// that used one of the names written here would repeat a key.
void writeView(JsonWriter& json, const views::UIView& view) {
    json.beginObject();
    json.member("class", view.className());
    json.key("frame");
    writeRect(json, view.frame());
    JsonFieldVisitor describer(json);
    view.describe(describer);
    json.key("children");
    json.beginArray();
    for (const auto& sub : view.subviews()) writeView(json, *sub);
    json.endArray();
    json.endObject();
}

/// Whether view hangs somewhere beneath root.
bool isWithin(const views::UIView& view, const views::UIView* root) {
    // Starts at the superview, so a view does not count as within itself. A null root gives false,
    // because the loop ends before null is compared.
    for (const views::UIView* v = view.superview(); v != nullptr; v = v->superview())
        if (v == root)
            return true;
    return false;
}

// Adds its keys straight to the object the caller has open. A layer can come from nowhere but the
// director, so testing layer is enough before director is used below.
void writeEngine(JsonWriter& json, engine::Director* director) {
    engine::Scene* scene = director ? director->runningScene() : nullptr;
    engine::Layer* layer = director ? director->runningLayer() : nullptr;

    json.key("scene");
    // The name is the layer's class, such as HelloWorld, not the scene's. A scene without a
    // running layer gives null here, yet its children are still listed under "nodes".
    if (layer != nullptr) {
        json.value(layer->className());
    } else {
        json.null();
    }
    json.member("paused", director != nullptr && director->isPaused());
    json.member("touchEnabled", layer != nullptr && layer->isTouchEnabled());
    json.member("accelerometerEnabled", layer != nullptr && layer->isAccelerometerEnabled());

    json.key("fields");
    // Opened outside the test, so "fields" is an empty object when no layer runs.
    json.beginObject();
    if (layer != nullptr) {
        JsonFieldVisitor visitor(json);
        layer->describeFields(visitor);
    }
    json.endObject();

    json.key("timers");
    json.beginArray();
    if (layer != nullptr) {
        for (const engine::TimerInfo& timer : director->scheduler().timersFor(layer)) {
            json.beginObject();
            json.member("selector", timer.selector);
            json.member("interval", timer.interval);
            json.endObject();
        }
    }
    json.endArray();

    json.key("delayed");
    json.beginArray();
    if (layer != nullptr) {
        for (const engine::DelayedInfo& call : director->scheduler().delayedFor(layer)) {
            json.beginObject();
            json.member("selector", call.selector);
            json.member("remaining", call.remaining);
            json.endObject();
        }
    }
    json.endArray();

    json.key("nodes");
    json.beginArray();
    // The scene gets no entry of its own; the list starts with its children.
    if (scene != nullptr) {
        for (const auto& child : scene->children()) writeNode(json, *child);
    }
    json.endArray();

    json.key("views");
    json.beginArray();
    views::UIView* glView = director ? director->openGLView() : nullptr;
    if (glView != nullptr) {
        // Likewise the GL view itself is left out and its subviews form the top level.
        for (const auto& sub : glView->subviews()) writeView(json, *sub);
    }
    // A showing alert draws over everything, so it ends the list. One shown again after it
    // closed (the name prompt after "Give Your Name") hangs in no view, yet it is on screen.
    if (views::UIApplication::exists()) {
        if (views::UIWindow* window = views::UIApplication::sharedApplication().keyWindow()) {
            // An alert beneath the GL view was already written by the loop above, so skipping it
            // keeps it from appearing twice in this list. With no GL view, all the window's alerts
            // are added.
            for (const auto& alert : window->alerts())
                if (!isWithin(*alert, glView))
                    writeView(json, *alert);
        }
    }
    json.endArray();
}

void writeAudio(JsonWriter& json, engine::Director* director) {
    json.key("audio");
    // Without a director the whole value is null, not an object of defaults.
    if (director == nullptr) {
        json.null();
        return;
    }
    const engine::AudioPlayer& audio = director->audioPlayer();
    json.beginObject();
    json.key("music");
    if (audio.backgroundMusic()) {
        json.value(*audio.backgroundMusic());
    } else {
        json.null();
    }
    json.member("musicPlaying", audio.isBackgroundMusicPlaying());
    json.member("musicVolume", audio.backgroundMusicVolume());
    json.member("effectsVolume", audio.effectsVolume());
    // A null result means no list of effects has been started. That also gives an empty array, so
    // the output does not tell it from a list with no names yet.
    const EffectsHeard* heard = EffectsHeard::find(audio);
    json.member("effectsPlayed", heard != nullptr ? heard->names() : std::vector<std::string>{});
    json.endObject();
}

}  // namespace

std::string stateDumpJson(views::UIApplication& application) {
    // Asks whether a director exists before taking a reference to it; the helpers accept null.
    engine::Director* director =
        engine::Director::hasSharedDirector() ? &engine::Director::sharedDirector() : nullptr;

    JsonWriter json;
    json.beginObject();
    json.member("time", application.time());
    json.member("frame", application.frame());
    writeEngine(json, director);

    // Alerts show over everything from the window, wherever they hang in the view tree.
    json.key("alerts");
    json.beginArray();
    // These alerts can also appear under "views", so a reader counting them should use one list.
    if (views::UIWindow* window = application.keyWindow()) {
        for (const auto& alert : window->alerts()) writeView(json, *alert);
    }
    json.endArray();

    writeAudio(json, director);
    json.member("vibrations", application.haptics().count());

    json.key("store");
    // The delegate fills the "store" object itself; null means there is no delegate, an empty
    // object that it described nothing.
    if (const views::UIApplicationDelegate* delegate = application.delegate()) {
        json.beginObject();
        JsonFieldVisitor visitor(json);
        delegate->describeStore(visitor);
        json.endObject();
    } else {
        json.null();
    }
    json.endObject();
    return json.str();
}

// The text is complete in memory before the file is touched. The final newline belongs to the file
// alone; stateDumpJson returns none after the closing brace.
bool writeStateDump(views::UIApplication& application, const std::filesystem::path& path) {
    std::string text = stateDumpJson(application);
    text.push_back('\n');
    return platform::writeFileAtomically(path, text);
}

}  // namespace automation
