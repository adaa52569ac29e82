/*
 * Finds a scene's layer by runtime type, among direct children only.
 */
#include "engine/scene.h"

#include "engine/layer.h"

namespace engine {

// The pointer is borrowed; the scene keeps ownership.
Layer* Scene::mainLayer() const {
    for (const auto& child : children())
        if (auto* layer = dynamic_cast<Layer*>(child.get()))
            return layer;
    return nullptr;
}

}  // namespace engine
