#include "choosecar.h"

std::shared_ptr<engine::Scene> choosecar::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_shared<choosecar>());
    return scene;
}
