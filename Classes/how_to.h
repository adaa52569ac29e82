#pragma once
// The how-to-play screen: the rules of the race, on a scrolling page.

#include <memory>

#include "engine/scene.h"
#include "info_screen.h"

class how_to : public info_screen {
public:
    static std::shared_ptr<engine::Scene> scene();
    bool init();
    std::string className() const override { return "how_to"; }
};
