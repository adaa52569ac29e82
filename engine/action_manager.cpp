#include "engine/action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"
#include "engine/sweep_dead.h"

namespace engine {

void ActionManager::addAction(std::shared_ptr<Action> action, Node* target) {
    if (!action || !target)
        return;
    action->startWithTarget(target);
    // Fresh until the end of the next update: an action started in frame N first moves in
    // frame N + 1, whether it was started before or during this frame's update.
    entries_.push_back(std::make_unique<Entry>(Entry{std::move(action), target, false, true}));
    byTarget_[target].push_back(entries_.back().get());
}

void ActionManager::retire(Entry& entry) {
    entry.dead = true;
    ++dead_;
    auto found = byTarget_.find(entry.target);
    if (found == byTarget_.end())
        return;
    auto& list = found->second;
    list.erase(std::remove(list.begin(), list.end(), &entry), list.end());
    if (list.empty())
        byTarget_.erase(found);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto found = byTarget_.find(target);
    if (found == byTarget_.end())
        return;
    // Collected first: stopping an action may run code (an animation restoring its frame).
    std::vector<std::shared_ptr<Action>> stopped;
    for (Entry* e : found->second) {
        e->dead = true;
        ++dead_;
        stopped.push_back(e->action);
    }
    byTarget_.erase(found);
    if (!updating_ && dead_ * 2 > entries_.size())
        sweep();
    for (auto& a : stopped) a->stop();
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto found = byTarget_.find(target);
    return found == byTarget_.end() ? 0 : static_cast<int>(found->second.size());
}

std::size_t ActionManager::count() const {
    return entries_.size() - dead_;
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const auto& e) { return !e->dead && e->target->isRunning(); });
}

void ActionManager::update(double dt) {
    if (updating_)
        return;
    updating_ = true;
    const float fdt = static_cast<float>(dt);
    // Entries may be added while actions step (they are fresh and wait); none is erased
    // before the sweep below, so indices stay valid and the entries stay where they are.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& entry = *entries_[i];
        if (entry.dead || entry.fresh || !entry.target->isRunning())
            continue;
        // Both kept alive for the step: a call-back may remove and free the node.
        std::shared_ptr<Action> action = entry.action;
        std::shared_ptr<Node> target = entry.target->weak_from_this().lock();
        action->step(fdt);
        if (entry.dead)
            continue;  // stopped by the step (the node was cleaned up)
        if (action->isDone()) {
            retire(entry);
            action->stop();
        }
    }
    for (auto& e : entries_) e->fresh = false;
    updating_ = false;
    if (dead_ > 0)
        sweep();
}

void ActionManager::sweep() {
    sweepDead(entries_, [](const auto& e) { return e->dead; });
    // Destroying the dead may have retired more (a freed node cleans its own actions up).
    dead_ = static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }));
}

}  // namespace engine
