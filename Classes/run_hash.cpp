/*
 * Boils a race down to one 64-bit number by pushing its state through a Hasher. raceStateHash()
 * has the race describe its fields to the Hasher as a visitor, then walks the race's node tree,
 * then adds the scheduler's timers and delayed calls for it. Each value ends up in bytes(), which
 * folds it into the one running value, so the order of the calls is part of the result: moving,
 * adding or dropping one changes the fingerprint.
 */
#include "run_hash.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "HelloWorldScene.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/particle_sun.h"
#include "engine/sprite.h"

namespace {

class Hasher final : public engine::NodeFieldVisitor {
public:
    std::uint64_t value = 0xcbf29ce484222325ull;

    // An empty range leaves value untouched, so callers with data of varying length must mark that
    // length themselves.
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            value ^= p[i];
            value *= 0x100000001b3ull;
        }
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // hashes differently from "a" then "bc", and an empty text still counts.
    void text(std::string_view s) {
        number(s.size());
        bytes(s.data(), s.size());
    }
    void number(std::uint64_t n) { bytes(&n, sizeof n); }
    // Hashes the bit pattern, not the numeric value: 0.0 and -0.0 compare equal but give different
    // hashes.
    void real(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        number(bits);
    }

    // The race's fields. The ones that are the application's or the window's are left out.
    static bool notTheRace(std::string_view name) {
        return name == "app" || name == "myview" || name == "addtitle" || name == "myAlertView1";
    }
    void field(std::string_view name, double v) override {
        text(name);
        real(v);
    }
    void field(std::string_view name, bool v) override {
        text(name);
        // False is written as 2, which keeps it apart from the 0 that nullField() writes.
        number(v ? 1 : 2);
    }
    void field(std::string_view name, std::string_view v) override {
        // The same test stands in nullField(), so an excluded field stays out whether it holds a
        // text or nothing. The other overloads do not ask: an excluded name arriving there would
        // count.
        if (notTheRace(name))
            return;
        text(name);
        text(v);
    }
    void field(std::string_view name, const std::vector<std::string>& v) override {
        text(name);
        number(v.size());
        for (const auto& s : v) text(s);
    }
    void field(std::string_view name, const std::vector<std::vector<std::string>>& rows) override {
        text(name);
        for (const auto& row : rows) field(name, row);
    }
    void field(std::string_view name, platform::Size s) override {
        text(name);
        real(s.width);
        real(s.height);
    }
    void field(std::string_view name, platform::Point p) override {
        text(name);
        real(p.x);
        real(p.y);
    }
    // Not even the name is hashed, so a view field has no effect whether it is set or null.
    void field(std::string_view, const views::UIView*) override {}
    void nullField(std::string_view name) override {
        if (notTheRace(name))
            return;
        text(name);
        number(0);
    }
    void field(std::string_view name, const engine::Node* node) override {
        text(name);
        if (!node) {
            number(0);
            return;
        }
        number(1);
        nodeName(*node);
    }
    void fieldCount(std::string_view name, std::size_t count) override {
        text(name);
        number(count);
    }

    // Identifies a node by its picture or its text; a node that is neither sprite nor label adds
    // nothing here.
    void nodeName(const engine::Node& node) {
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
            text(sprite->imageName());
            text(sprite->frameName());
        } else if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
            text(label->string());
        }
    }

    void tree(const engine::Node& node) {
        number(static_cast<std::uint64_t>(node.kind()));
        real(node.position().x);
        real(node.position().y);
        if (node.kind() != engine::Node::Kind::Label) {  // a label's size is its font's
            real(node.contentSize().width);
            real(node.contentSize().height);
        }
        number(static_cast<std::uint64_t>(node.numberOfRunningActions()));
        nodeName(node);
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
            const platform::Rect r = sprite->textureRect();
            real(r.origin.x);
            real(r.origin.y);
            real(r.size.width);
            real(r.size.height);
        } else if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
            text(label->fontName());
            real(label->fontSize());
        } else if (auto* sun = dynamic_cast<const engine::ParticleSun*>(&node)) {
            real(sun->endSize());
            real(sun->life());
            real(sun->duration());  // its particles are drawing, not the race
        }
        // The count before the children fixes the tree's shape: a node with two leaves gives
        // counts 2, 0, 0, while a chain of three gives 1, 1, 0. Children are hashed in list order,
        // so reordering them changes the result.
        number(node.children().size());
        for (const auto& child : node.children()) tree(*child);
    }
};

}  // namespace

std::uint64_t raceStateHash(const HelloWorld& race) {
    Hasher h;
    race.describeFields(h);
    h.tree(race);
    auto& scheduler = engine::Director::sharedDirector().scheduler();
    for (const auto& timer : scheduler.timersFor(&race)) {
        h.text(timer.selector);
        h.real(timer.interval);
    }
    for (const auto& call : scheduler.delayedFor(&race)) {
        h.text(call.selector);
        h.real(call.remaining);
    }
    return h.value;
}

std::string hashText(std::uint64_t hash) {
    // Sixteen digits and the closing zero take 17 of the 20 bytes. Leading zeros are kept: 0x1f
    // becomes 000000000000001f.
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}
