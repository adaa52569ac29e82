#include "about_us.h"

std::shared_ptr<engine::Scene> about_us::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_shared<about_us>());
    return scene;
}
