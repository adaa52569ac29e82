#include "how_to.h"

std::shared_ptr<engine::Scene> how_to::scene() {
    auto scene = engine::Scene::create();
    auto layer = std::make_shared<how_to>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool how_to::init() {
    // Its own backdrop over the menu background, and the longer page: 307 points to scroll.
    return initWithLayout(InfoPageLayout{.backdrop = "help_bg.png",
                                         .title = "11th-com.png",
                                         .page = "help_text.png",
                                         .contentHeight = 700});
}
