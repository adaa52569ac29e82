#pragma once
// Runs the actions of every node. The target is kept alive while its action steps, so a
// call-back may remove (and so free) its own node. Stopping actions during an update is safe.

#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(std::shared_ptr<Action> action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    int numberOfRunningActionsInTarget(const Node* target) const;
    std::size_t count() const;

    void update(double dt);

private:
    struct Entry {
        std::shared_ptr<Action> action;
        Node* target;
        bool dead = false;
        bool fresh = true;
    };
    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
