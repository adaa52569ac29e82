#pragma once
// How a screen reports its own fields, by name, to the state dump.

#include <string>
#include <string_view>
#include <vector>

#include "views/field_visitor.h"

namespace engine {

class Node;

/// Adds the engine's kinds to the widget layer's visitor: a sprite or label field gives its
/// image name, frame name or text (or null), a list of sprites gives its count.
class NodeFieldVisitor : public views::FieldVisitor {
public:
    using views::FieldVisitor::field;
    virtual void field(std::string_view name, const Node* node) = 0;
    virtual void fieldCount(std::string_view name, std::size_t count) = 0;
};

}  // namespace engine
