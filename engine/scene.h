#pragma once
// The root of what the director runs; holds the screen's layer.

#include <memory>

#include "engine/node.h"

namespace engine {

class Layer;

class Scene : public Node {
public:
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
    Kind kind() const override { return Kind::Scene; }
    /// The first child that is a layer (the screen), or null.
    Layer* mainLayer() const;
};

}  // namespace engine
