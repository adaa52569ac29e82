#pragma once
// The scene graph's base object. Nodes are always owned by std::shared_ptr (make them with
// the classes' create() functions); a parent owns its children, everything else holds plain
// or weak references. Positions are the node's centre in its parent's space, in points,
// origin bottom left, y up.
//
// Actions, timers and delayed calls target a node. They run only while the node is in the
// running scene's tree (a node not yet added waits), and they are cancelled when the node is
// cleaned up (removed with cleanup, or its scene replaced) or destroyed, so nothing ever calls
// into a dead object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/renderer.h"

namespace engine {

using platform::Color3B;
using platform::makeRect;
using platform::Point;
using platform::Rect;
using platform::Size;

class Action;

class Node : public std::enable_shared_from_this<Node> {
public:
    enum class Kind { Node, Sprite, Label, Emitter, Layer, Scene };

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }
    virtual Kind kind() const { return Kind::Node; }

    // --- geometry -------------------------------------------------------------------------
    void setPosition(Point p) { position_ = p; }
    Point position() const { return position_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size contentSize() const { return contentSize_; }
    /// The node rectangle: (x - w/2, y - h/2, w, h) from position and content size.
    Rect boundingBox() const;
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // --- tree -----------------------------------------------------------------------------
    /// Appends child; it draws over every child added before it. A child that already has a
    /// parent is left where it is.
    void addChild(std::shared_ptr<Node> child);
    /// Removes child (no-op when it is not a child). With cleanup its actions stop and its
    /// timers and delayed calls are cancelled, recursively. Safe inside any call-back.
    void removeChild(Node* child, bool cleanup = true);
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const;
    /// True while the node is in the tree of the scene the director is running.
    bool isRunning() const { return running_; }
    /// This node as another of its bases, for a view that keeps it without owning it (a
    /// delegate): once the node is destroyed the view finds it gone. The node must already be
    /// owned by a shared pointer.
    template <class T>
    std::weak_ptr<T> weakAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    // --- actions --------------------------------------------------------------------------
    void runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    int numberOfRunningActions() const;

    // --- timers and delayed calls (the names are what the state dump shows) ----------------
    /// Calls fn every frame with the frame's elapsed seconds. Scheduling a name again
    /// replaces the old timer.
    void scheduleUpdate(const std::string& selector, std::function<void(float)> fn);
    /// Calls fn every `interval` seconds, first one interval from now; keeps its cadence and
    /// fires at most once a frame.
    void schedule(const std::string& selector, double interval, std::function<void(float)> fn);
    void unschedule(const std::string& selector);
    void unscheduleAllSelectors();
    /// Calls fn once, `delay` seconds from now.
    void performSelectorAfterDelay(const std::string& selector, double delay,
                                   std::function<void()> fn);
    void cancelDelayedCalls();
    /// Cancels the pending delayed calls of one name.
    void cancelDelayedCall(const std::string& selector);

    /// Stops actions, unschedules timers and cancels delayed calls of this node and all of
    /// its descendants.
    virtual void cleanup();

    // --- running-tree life ----------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();

    // --- drawing --------------------------------------------------------------------------
    /// Draws this node, then its children in order. parentOrigin is the parent's origin in
    /// engine points (y up); the renderer wants points with y down.
    virtual void visit(platform::Renderer& renderer, Point parentOrigin);
    virtual void draw(platform::Renderer& renderer, Point worldCentre);

private:
    Point position_;
    Size contentSize_;
    bool visible_ = true;
    bool running_ = false;
    Node* parent_ = nullptr;
    // Removing a child leaves a hole in its slot, closed up before the children are next
    // walked (or when holes are the majority), so removing one of many siblings costs O(1)
    // and a frame that retires thousands of sprites stays linear.
    mutable std::vector<std::shared_ptr<Node>> children_;
    mutable std::size_t holes_ = 0;
    mutable std::size_t slot_ = 0;  // index in the parent's children_
    void closeHoles() const;
};

}  // namespace engine
