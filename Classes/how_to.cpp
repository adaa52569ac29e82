#include "how_to.h"

std::shared_ptr<engine::Scene> how_to::scene() {
    return engine::Scene::withLayer<how_to>();
}

bool how_to::init() {
    // Its own backdrop over the menu background, and the longer page: 307 points to scroll.
    return initWithLayout(InfoPageLayout{.backdrop = "help_bg.png",
                                         .title = "11th-com.png",
                                         .page = "help_text.png",
                                         .contentHeight = 700});
}
