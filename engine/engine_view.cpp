/*
 * Connects the view tree to the director: drawing goes to the running scene and touches to its
 * layer, while keys go to the front layer, which may belong to a scene still waiting to be
 * entered.
 */
#include "engine/engine_view.h"

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace engine {

EngineView::EngineView(Director& director, platform::Rect frame)
    : views::UIView(frame), director_(director) {}

// An origin.y of 10, a view 10 points lower, becomes -10 for the scene, which is also lower with y
// up.
void EngineView::drawSelf(platform::Renderer& renderer, platform::Point origin) {
    // The engine's y grows up from the view's bottom edge; an offset view moves the scene.
    if (Scene* scene = director_.runningScene())
        scene->visit(renderer, {origin.x, -origin.y});
}

bool EngineView::touchesBegan(const std::vector<views::UITouch>& touches) {
    director_.dispatchTouches(int(views::UITouch::Phase::Began), touches);
    // Claimed even if the layer has touches disabled.
    return true;
}

bool EngineView::touchesMoved(const std::vector<views::UITouch>& touches) {
    director_.dispatchTouches(int(views::UITouch::Phase::Moved), touches);
    return true;
}

bool EngineView::touchesEnded(const std::vector<views::UITouch>& touches) {
    director_.dispatchTouches(int(views::UITouch::Phase::Ended), touches);
    return true;
}

bool EngineView::touchesCancelled(const std::vector<views::UITouch>& touches) {
    director_.dispatchTouches(int(views::UITouch::Phase::Cancelled), touches);
    return true;
}

bool EngineView::unhandledKey(platform::Key key) {
    Layer* layer = director_.frontLayer();
    // With no layer the key is reported as unhandled.
    return layer != nullptr && layer->keyPressed(key);
}

}  // namespace engine
