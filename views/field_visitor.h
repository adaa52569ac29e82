#pragma once
// How an object reports its fields, and a view its own keys ("tag", "image", ...), by name to
// the state dump (a JSON writer implements it).

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace views {

class UIView;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(std::string_view name, double value) = 0;
    virtual void field(std::string_view name, int value) { field(name, double(value)); }
    virtual void field(std::string_view name, float value) { field(name, double(value)); }
    virtual void field(std::string_view name, bool value) = 0;
    virtual void field(std::string_view name, std::string_view value) = 0;
    void field(std::string_view name, const char* value) { field(name, std::string_view(value)); }
    void field(std::string_view name, const std::string& value) {
        field(name, std::string_view(value));
    }
    virtual void field(std::string_view name, const std::vector<std::string>& value) = 0;
    /// A table's rows: for each row the texts of its labels.
    virtual void field(std::string_view name,
                       const std::vector<std::vector<std::string>>& rows) = 0;
    /// Written as [width, height] and [x, y].
    virtual void field(std::string_view name, platform::Size size) = 0;
    virtual void field(std::string_view name, platform::Point point) = 0;
    /// A view field: its class name, or null.
    virtual void field(std::string_view name, const UIView* view) = 0;
    virtual void nullField(std::string_view name) = 0;
};

}  // namespace views
