#pragma once
// The about screen: who made the game, on a scrolling page.

#include <memory>

#include "engine/scene.h"
#include "info_screen.h"

class about_us : public info_screen {
public:
    static std::shared_ptr<engine::Scene> scene();
    bool init();
    std::string className() const override { return "about_us"; }
};
