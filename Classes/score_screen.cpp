#include "score_screen.h"

std::shared_ptr<engine::Scene> score_screen::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_shared<score_screen>());
    return scene;
}
