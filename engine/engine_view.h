#pragma once
// The engine's drawing view: a full-window view that draws the running scene, and hands the
// touches no control took to the director.

#include "views/ui_view.h"

namespace engine {

class Director;

class EngineView final : public views::UIView {
public:
    EngineView(Director& director, platform::Rect frame);
    std::string className() const override { return "EAGLView"; }
    void drawSelf(platform::Renderer& renderer, platform::Point origin) override;
    /// Every touch that reaches the engine's view is the running layer's.
    bool takesTouches() const override { return true; }
    bool touchesBegan(const std::vector<views::UITouch>& touches) override;
    bool touchesMoved(const std::vector<views::UITouch>& touches) override;
    bool touchesEnded(const std::vector<views::UITouch>& touches) override;
    bool touchesCancelled(const std::vector<views::UITouch>& touches) override;
    /// A key no widget used goes to the running layer (Escape as a screen's OK, and so on).
    bool unhandledKey(platform::Key key) override;

private:
    Director& director_;
};

}  // namespace engine
