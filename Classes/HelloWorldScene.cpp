#include "HelloWorldScene.h"

std::shared_ptr<engine::Scene> HelloWorld::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_shared<HelloWorld>());
    return scene;
}
