/*
 * Gathers the named values a view reports about itself, so that a test can look them up by key and
 * type. dumpOf() passes a fresh recorder to the view's describe(), which calls back into the
 * overrides here; these hand their value to set(), and get() reads it afterwards.
 */
#pragma once
// Collects what a view writes to the state dump, key by key, for tests of describe().

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "views/ui_view.h"

namespace views_test {

class DumpRecorder : public views::FieldVisitor {
public:
    using Rows = std::vector<std::vector<std::string>>;
    using Value = std::variant<std::monostate, double, bool, std::string, std::vector<std::string>,
                               Rows, platform::Size, platform::Point>;

    void field(std::string_view name, double v) override { set(name, v); }
    void field(std::string_view name, bool v) override { set(name, v); }
    void field(std::string_view name, std::string_view v) override { set(name, std::string(v)); }
    void field(std::string_view name, const std::vector<std::string>& v) override { set(name, v); }
    void field(std::string_view name, const Rows& v) override { set(name, v); }
    void field(std::string_view name, platform::Size v) override { set(name, v); }
    void field(std::string_view name, platform::Point v) override { set(name, v); }
    // A view is kept as its class name, not as a pointer, and null becomes the same empty value
    // that nullField() stores.
    void field(std::string_view name, const views::UIView* v) override {
        set(name, v != nullptr ? Value(v->className()) : Value(std::monostate{}));
    }
    void nullField(std::string_view name) override { set(name, std::monostate{}); }
    using views::FieldVisitor::field;

    template <class T>
    const T& get(const std::string& name) const {
        // A missing key or a type other than the stored one throws, so a wrong expectation can't
        // pass as a default value.
        return std::get<T>(values.at(name));
    }
    bool has(const std::string& name) const { return values.count(name) != 0; }

    std::map<std::string, Value> values;
    std::vector<std::string> order;  // keys in the order written (a repeat is a fault)

private:
    // If a key is written twice, order lists it twice while values keeps the later value.
    void set(std::string_view name, Value v) {
        order.emplace_back(name);
        values[std::string(name)] = std::move(v);
    }
};

inline DumpRecorder dumpOf(const views::UIView& view) {
    DumpRecorder out;
    view.describe(out);
    return out;
}

}  // namespace views_test
