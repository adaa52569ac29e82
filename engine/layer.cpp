/*
 * Starts a layer at 320 by 480 points with handlers that do nothing, so a screen overrides just
 * the events it wants.
 */
#include "engine/layer.h"

#include "engine/director.h"

namespace engine {

Layer::Layer() {
    setContentSize({Director::kWinWidth, Director::kWinHeight});
}

void Layer::touchesBegan(const std::vector<views::UITouch>&) {}
void Layer::touchesMoved(const std::vector<views::UITouch>&) {}
void Layer::touchesEnded(const std::vector<views::UITouch>&) {}
void Layer::touchesCancelled(const std::vector<views::UITouch>&) {}
void Layer::accelerometerDidAccelerate(const views::UIAcceleration&) {}
bool Layer::keyPressed(platform::Key) {
    // EngineView::unhandledKey returns this unchanged, leaving the key unhandled.
    return false;
}
void Layer::describeFields(NodeFieldVisitor&) const {}

}  // namespace engine
