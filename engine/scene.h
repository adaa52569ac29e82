#pragma once
// The root of what the director runs; holds the screen's layer.

#include <memory>

#include "engine/node.h"

namespace engine {

class Layer;

class Scene : public Node {
public:
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
    /// A new scene holding a new screen of class T, built by its init() before it joins the
    /// scene. Every screen's scene() is this.
    template <class T>
    static std::shared_ptr<Scene> withLayer() {
        auto scene = create();
        auto layer = std::make_shared<T>();
        layer->init();
        scene->addChild(layer);
        return scene;
    }
    Kind kind() const override { return Kind::Scene; }
    /// The first child that is a layer (the screen), or null.
    Layer* mainLayer() const;
};

}  // namespace engine
