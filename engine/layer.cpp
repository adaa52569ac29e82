#include "engine/layer.h"

#include "engine/director.h"

namespace engine {

Layer::Layer() {
    setContentSize({Director::kWinWidth, Director::kWinHeight});
}

void Layer::ccTouchesBegan(const std::vector<views::UITouch>&) {}
void Layer::ccTouchesMoved(const std::vector<views::UITouch>&) {}
void Layer::ccTouchesEnded(const std::vector<views::UITouch>&) {}
void Layer::ccTouchesCancelled(const std::vector<views::UITouch>&) {}
void Layer::accelerometerDidAccelerate(const views::UIAcceleration&) {}
bool Layer::keyPressed(platform::Key) {
    return false;
}
void Layer::describeFields(NodeFieldVisitor&) const {}

}  // namespace engine
