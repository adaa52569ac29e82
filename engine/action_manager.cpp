#include "engine/action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

namespace {

// Removes the dead entries. They are moved out before they are destroyed: destroying one may
// free a node a call-back held, whose destructor comes back here to cancel its own work.
template <class Entries>
void sweepDead(Entries& entries) {
    const auto dead = [](const auto& e) { return e.dead; };
    if (std::none_of(entries.begin(), entries.end(), dead))
        return;
    Entries kept;
    Entries graveyard;
    kept.reserve(entries.size());
    for (auto& e : entries) (e.dead ? graveyard : kept).push_back(std::move(e));
    entries.swap(kept);
    kept.clear();
    graveyard.clear();  // may re-enter; `entries` is whole again by now
}

}  // namespace

void ActionManager::addAction(std::shared_ptr<Action> action, Node* target) {
    if (!action || !target)
        return;
    action->startWithTarget(target);
    // Fresh until the end of the next update: an action started in frame N first moves in
    // frame N + 1, whether it was started before or during this frame's update.
    entries_.push_back(Entry{std::move(action), target, false, true});
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Collected first: stopping an action may run code (an animation restoring its frame).
    std::vector<std::shared_ptr<Action>> stopped;
    for (auto& e : entries_) {
        if (e.dead || e.target != target)
            continue;
        e.dead = true;
        stopped.push_back(e.action);
    }
    if (!updating_)
        sweepDead(entries_);
    for (auto& a : stopped) a->stop();
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(),
                      [target](const Entry& e) { return !e.dead && e.target == target; }));
}

std::size_t ActionManager::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void ActionManager::update(double dt) {
    if (updating_)
        return;
    updating_ = true;
    const float fdt = static_cast<float>(dt);
    // Entries may be added while actions step (they are fresh and wait); none is erased
    // before the sweep below, so indices stay valid.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || entries_[i].fresh || !entries_[i].target->isRunning())
            continue;
        // Both kept alive for the step: a call-back may remove and free the node.
        std::shared_ptr<Action> action = entries_[i].action;
        std::shared_ptr<Node> target = entries_[i].target->weak_from_this().lock();
        action->step(fdt);
        if (entries_[i].dead)
            continue;  // stopped by the step (the node was cleaned up)
        if (action->isDone()) {
            entries_[i].dead = true;
            action->stop();
        }
    }
    for (auto& e : entries_) e.fresh = false;
    updating_ = false;
    sweepDead(entries_);
}

}  // namespace engine
