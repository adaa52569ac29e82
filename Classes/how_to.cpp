#include "how_to.h"

std::shared_ptr<engine::Scene> how_to::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_shared<how_to>());
    return scene;
}
