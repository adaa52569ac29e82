#pragma once
// Placeholder until the screen is built: a real class with its scene operation.

#include <memory>

#include "engine/layer.h"
#include "engine/scene.h"

class score_screen : public engine::Layer {
public:
    static std::shared_ptr<engine::Scene> scene();
    std::string className() const override { return "score_screen"; }
};
