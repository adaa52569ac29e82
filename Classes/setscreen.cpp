#include "setscreen.h"

std::shared_ptr<engine::Scene> setscreen::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_shared<setscreen>());
    return scene;
}
