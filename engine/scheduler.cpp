#include "engine/scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/node.h"
#include "engine/sweep_dead.h"

namespace engine {

namespace {

// Sums of 1/60 drift by a few ulps; without this slack a 1 s timer stepped by 60 frames of
// 1/60 s would fire one frame late.
constexpr double kEpsilon = 1e-9;

bool waits(const Node* target) {
    return target && !target->isRunning();
}

// Holds the target for the length of a call-back, so the call-back may remove its own node.
// Nodes not owned by a shared_ptr (never the case in the game) are called unheld.
std::shared_ptr<Node> hold(Node* target) {
    return target ? target->weak_from_this().lock() : nullptr;
}

}  // namespace

void Scheduler::schedule(Node* target, const std::string& selector, double interval,
                         std::function<void(float)> fn) {
    for (auto& t : timers_) {
        if (t.dead || t.target != target || t.selector != selector)
            continue;
        if (!updating_) {
            // Replaced in place: keeps its place in the order, counts from now.
            t.interval = interval;
            t.elapsed = 0;
            t.fn = std::move(fn);
            t.fresh = false;
            return;
        }
        // The old timer may be the one calling us right now: retire it instead.
        t.dead = true;
        break;
    }
    timers_.push_back(Timer{target, selector, interval, 0, std::move(fn), false, updating_});
}

void Scheduler::unschedule(Node* target, const std::string& selector) {
    for (auto& t : timers_)
        if (!t.dead && t.target == target && t.selector == selector)
            t.dead = true;
    if (!updating_)
        sweep();
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : timers_)
        if (t.target == target)
            t.dead = true;
    if (!updating_)
        sweep();
}

void Scheduler::performAfterDelay(Node* target, const std::string& selector, double delay,
                                  std::function<void()> fn) {
    delayed_.push_back(
        Delayed{target, selector, std::max(0.0, delay), std::move(fn), false, updating_});
}

void Scheduler::cancelDelayed(Node* target) {
    for (auto& d : delayed_)
        if (d.target == target)
            d.dead = true;
    if (!updating_)
        sweep();
}

void Scheduler::cancelDelayed(Node* target, const std::string& selector) {
    for (auto& d : delayed_)
        if (d.target == target && d.selector == selector)
            d.dead = true;
    if (!updating_)
        sweep();
}

void Scheduler::removeTarget(Node* target) {
    for (auto& t : timers_)
        if (t.target == target)
            t.dead = true;
    for (auto& d : delayed_)
        if (d.target == target)
            d.dead = true;
    if (!updating_)
        sweep();
}

void Scheduler::update(double dt) {
    if (updating_)
        return;  // never re-entered; a call-back cannot step the clock
    updating_ = true;
    const float fdt = static_cast<float>(dt);

    // The vectors may grow while call-backs run (new entries are fresh and skipped), so walk
    // by index and copy what is needed before each call.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead || timers_[i].fresh || timers_[i].interval > 0)
            continue;
        if (waits(timers_[i].target))
            continue;
        auto keep = hold(timers_[i].target);
        auto fn = timers_[i].fn;  // the call-back may replace or unschedule its own timer
        fn(fdt);
    }

    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.dead || t.fresh || t.interval <= 0 || waits(t.target))
            continue;
        t.elapsed += dt;
        if (t.elapsed + kEpsilon < t.interval)
            continue;
        t.elapsed -= t.interval;
        // At most one call a frame: a timer shorter than the frame does not pile up.
        if (t.elapsed + kEpsilon >= t.interval)
            t.elapsed = std::fmod(t.elapsed, t.interval);
        const float interval = static_cast<float>(t.interval);
        auto keep = hold(t.target);
        auto fn = t.fn;
        fn(interval);  // t may dangle from here on (the vector may have grown)
    }

    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        Delayed& d = delayed_[i];
        if (d.dead || d.fresh || waits(d.target))
            continue;
        d.remaining -= dt;
        if (d.remaining > kEpsilon)
            continue;
        d.dead = true;
        auto keep = hold(d.target);
        auto fn = std::move(d.fn);
        fn();
    }

    for (auto& t : timers_) t.fresh = false;
    for (auto& d : delayed_) d.fresh = false;
    updating_ = false;
    sweep();
}

double Scheduler::secondsUntilNextCall() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& t : timers_) {
        if (t.dead || waits(t.target))
            continue;
        if (t.interval <= 0)
            return 0;
        soonest = std::min(soonest, t.interval - t.elapsed);
    }
    for (const auto& d : delayed_)
        if (!d.dead && !waits(d.target))
            soonest = std::min(soonest, d.remaining);
    return std::max(soonest, 0.0);
}

void Scheduler::countIdleTime(double seconds) {
    if (!(seconds > 0) || updating_)
        return;
    for (auto& t : timers_)
        if (!t.dead && t.interval > 0 && !waits(t.target))
            t.elapsed += seconds;
    for (auto& d : delayed_)
        if (!d.dead && !waits(d.target))
            d.remaining -= seconds;
}

void Scheduler::sweep() {
    const auto dead = [](const auto& e) { return e.dead; };
    sweepDead(timers_, dead);
    sweepDead(delayed_, dead);
}

std::vector<TimerInfo> Scheduler::timersFor(const Node* target) const {
    std::vector<TimerInfo> out;
    for (const auto& t : timers_)
        if (!t.dead && t.target == target)
            out.push_back({t.selector, t.interval});
    return out;
}

std::vector<DelayedInfo> Scheduler::delayedFor(const Node* target) const {
    std::vector<DelayedInfo> out;
    for (const auto& d : delayed_)
        if (!d.dead && d.target == target)
            out.push_back({d.selector, d.remaining});
    return out;
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
}

std::size_t Scheduler::delayedCount() const {
    return static_cast<std::size_t>(
        std::count_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return !d.dead; }));
}

}  // namespace engine
