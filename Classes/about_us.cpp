#include "about_us.h"

std::shared_ptr<engine::Scene> about_us::scene() {
    return engine::Scene::withLayer<about_us>();
}

bool about_us::init() {
    // No backdrop of its own, and the shorter page: 97 points to scroll.
    return initWithLayout(InfoPageLayout{
        .backdrop = "", .title = "about-us.png", .page = "concep.png", .contentHeight = 490});
}
