#pragma once
// Per-frame timers, interval timers and delayed calls, each belonging to a target node.
// Order inside one update: per-frame timers, then interval timers (in the order they were
// scheduled), then delayed calls that came due (in the order they were asked for).
// Entries made during an update first count in the next update. Entries of a target that is
// not running wait. Removing entries during an update is safe (marked, then swept).

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

struct TimerInfo {
    std::string selector;
    double interval = 0;  // 0 for a per-frame timer
};

struct DelayedInfo {
    std::string selector;
    double remaining = 0;
};

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// interval 0 means every frame. Replaces a timer of the same target and selector.
    void schedule(Node* target, const std::string& selector, double interval,
                  std::function<void(float)> fn);
    void unschedule(Node* target, const std::string& selector);
    void unscheduleAll(Node* target);
    void performAfterDelay(Node* target, const std::string& selector, double delay,
                           std::function<void()> fn);
    void cancelDelayed(Node* target);
    /// Cancels the target's pending calls of one name only.
    void cancelDelayed(Node* target, const std::string& selector);
    /// Everything of the target: timers and delayed calls (used by cleanup and ~Node).
    void removeTarget(Node* target);

    void update(double dt);

    /// Seconds until the next call of a running target comes due: 0 while a per-frame timer
    /// runs (or something is already due), infinity when nothing is scheduled. A frame loop
    /// with nothing else to do may sleep that long.
    double secondsUntilNextCall() const;
    /// Time that passed without frames (the loop slept): interval timers and delayed calls of
    /// running targets count it toward their next call, which then comes in the next update,
    /// so a sleeping loop keeps their cadence. Calls nothing.
    void countIdleTime(double seconds);

    std::vector<TimerInfo> timersFor(const Node* target) const;
    std::vector<DelayedInfo> delayedFor(const Node* target) const;
    std::size_t timerCount() const;
    std::size_t delayedCount() const;

private:
    struct Timer {
        Node* target;
        std::string selector;
        double interval;
        double elapsed = 0;
        std::function<void(float)> fn;
        bool dead = false;
        bool fresh = true;  // made during the current update
    };
    struct Delayed {
        Node* target;
        std::string selector;
        double remaining;
        std::function<void()> fn;
        bool dead = false;
        bool fresh = true;
    };
    void sweep();

    std::vector<Timer> timers_;
    std::vector<Delayed> delayed_;
    bool updating_ = false;
};

}  // namespace engine
