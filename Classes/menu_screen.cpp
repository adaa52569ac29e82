#include "menu_screen.h"

std::shared_ptr<engine::Scene> menu_screen::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_shared<menu_screen>());
    return scene;
}
