#pragma once
// Mark, then sweep: the scheduler and the action manager never erase an entry while they walk
// their lists; they mark it dead and remove the dead ones afterwards with this.

#include <algorithm>
#include <utility>

namespace engine {

/// Removes the entries for which isDead(entry) holds. They are moved out before they are
/// destroyed: destroying one may free a node a call-back held, whose destructor comes back
/// to the owner of `entries` to cancel its own work, and by then `entries` is whole again.
template <class Entries, class IsDead>
void sweepDead(Entries& entries, IsDead isDead) {
    if (std::none_of(entries.begin(), entries.end(), isDead))
        return;
    Entries kept;
    Entries graveyard;
    kept.reserve(entries.size());
    for (auto& e : entries) (isDead(e) ? graveyard : kept).push_back(std::move(e));
    entries.swap(kept);
    kept.clear();
    graveyard.clear();  // may re-enter
}

}  // namespace engine
