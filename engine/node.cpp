#include "engine/node.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/director.h"

namespace engine {

namespace {

// Work that outlives the node's tree must go when the node goes. The director may already be
// gone (end of the process) or be tearing itself down; then there is nothing left to cancel.
void forgetNode(Node* node) {
    if (!Director::hasSharedDirector())
        return;
    Director& director = Director::sharedDirector();
    director.scheduler().removeTarget(node);
    director.actionManager().removeAllActionsFromTarget(node);
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    for (auto& child : children_)
        if (child)
            child->parent_ = nullptr;
    forgetNode(this);
}

Rect Node::boundingBox() const {
    return makeRect(position_.x - contentSize_.width / 2, position_.y - contentSize_.height / 2,
                    contentSize_.width, contentSize_.height);
}

void Node::addChild(std::shared_ptr<Node> child) {
    if (!child || child->parent_ || child.get() == this)
        return;
    if (holes_ * 2 > children_.size())
        closeHoles();
    child->parent_ = this;
    child->slot_ = children_.size();
    children_.push_back(child);
    if (running_)
        child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    if (child->slot_ >= children_.size() || children_[child->slot_].get() != child)
        return;
    // Keep the child alive until it has left the tree completely; a call-back may be
    // removing the very node whose action or timer is calling it.
    std::shared_ptr<Node> keep = std::move(children_[child->slot_]);
    ++holes_;
    if (keep->running_)
        keep->onExit();
    if (cleanup)
        keep->cleanup();
    keep->parent_ = nullptr;
}

void Node::closeHoles() const {
    if (holes_ == 0)
        return;
    std::erase(children_, nullptr);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->slot_ = i;
    holes_ = 0;
}

const std::vector<std::shared_ptr<Node>>& Node::children() const {
    closeHoles();
    return children_;
}

void Node::runAction(std::shared_ptr<Action> action) {
    if (!action)
        return;
    Director::sharedDirector().actionManager().addAction(std::move(action), this);
}

void Node::stopAllActions() {
    if (Director::hasSharedDirector())
        Director::sharedDirector().actionManager().removeAllActionsFromTarget(this);
}

int Node::numberOfRunningActions() const {
    if (!Director::hasSharedDirector())
        return 0;
    return Director::sharedDirector().actionManager().numberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate(const std::string& selector, std::function<void(float)> fn) {
    Director::sharedDirector().scheduler().schedule(this, selector, 0, std::move(fn));
}

void Node::schedule(const std::string& selector, double interval, std::function<void(float)> fn) {
    Director::sharedDirector().scheduler().schedule(this, selector, std::max(0.0, interval),
                                                    std::move(fn));
}

void Node::unschedule(const std::string& selector) {
    if (Director::hasSharedDirector())
        Director::sharedDirector().scheduler().unschedule(this, selector);
}

void Node::unscheduleAllSelectors() {
    if (Director::hasSharedDirector())
        Director::sharedDirector().scheduler().unscheduleAll(this);
}

void Node::performSelectorAfterDelay(const std::string& selector, double delay,
                                     std::function<void()> fn) {
    Director::sharedDirector().scheduler().performAfterDelay(this, selector, delay, std::move(fn));
}

void Node::cancelDelayedCalls() {
    if (Director::hasSharedDirector())
        Director::sharedDirector().scheduler().cancelDelayed(this);
}

void Node::cancelDelayedCall(const std::string& selector) {
    if (Director::hasSharedDirector())
        Director::sharedDirector().scheduler().cancelDelayed(this, selector);
}

void Node::cleanup() {
    forgetNode(this);
    // A copy: cleaning a child up may run code that changes this node's children.
    const auto children = this->children();
    for (const auto& child : children) child->cleanup();
}

void Node::onEnter() {
    running_ = true;
    const auto children = this->children();
    for (const auto& child : children)
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onExit() {
    const auto children = this->children();
    for (const auto& child : children)
        if (child->running_)
            child->onExit();
    running_ = false;
}

void Node::visit(platform::Renderer& renderer, Point parentOrigin) {
    if (!visible_)
        return;
    const Point centre{parentOrigin.x + position_.x, parentOrigin.y + position_.y};
    draw(renderer, centre);
    closeHoles();
    if (children_.empty())
        return;
    // Children are placed from the node's bottom-left corner; a layer or scene is placed by
    // its corner already (its position is its origin).
    Point origin = centre;
    const Kind k = kind();
    if (k != Kind::Layer && k != Kind::Scene) {
        origin.x -= contentSize_.width / 2;
        origin.y -= contentSize_.height / 2;
    }
    for (const auto& child : children_) child->visit(renderer, origin);
}

void Node::draw(platform::Renderer&, Point) {}

}  // namespace engine
