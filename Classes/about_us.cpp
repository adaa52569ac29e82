#include "about_us.h"

std::shared_ptr<engine::Scene> about_us::scene() {
    auto scene = engine::Scene::create();
    auto layer = std::make_shared<about_us>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool about_us::init() {
    // No backdrop of its own, and the shorter page: 97 points to scroll.
    return initWithLayout(InfoPageLayout{
        .backdrop = "", .title = "about-us.png", .page = "concep.png", .contentHeight = 490});
}
