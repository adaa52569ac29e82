#pragma once
// Runs the actions of every node. The target is kept alive while its action steps, so a
// call-back may remove (and so free) its own node. Stopping actions during an update is safe.

#include <memory>
#include <unordered_map>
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
    /// Whether an action of a running target will step in the next update.
    bool hasRunningActions() const;

    void update(double dt);

private:
    struct Entry {
        std::shared_ptr<Action> action;
        Node* target;
        bool dead = false;
        bool fresh = true;
    };
    /// Marks an entry dead and drops it from its target's index.
    void retire(Entry& entry);
    void sweep();

    // Entries in the order they were added (the order actions step in); a dead one stays until
    // the sweep at the end of an update, or until dead ones are the majority. The index by
    // target keeps cleaning a node up and counting its actions independent of how many other
    // actions run, so a frame's cost grows with the number of sprites, not its square.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, std::vector<Entry*>> byTarget_;
    std::size_t dead_ = 0;
    bool updating_ = false;
};

}  // namespace engine
