#include "engine/action.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/sprite.h"

namespace engine {

namespace {

// Frame steps are floats summed over many frames: 78 steps of 1/60 s land a hair short of
// 1.3 s. Ten microseconds of slack makes the move finish in the frame it should.
constexpr float kSlack = 1e-5f;

bool instant(float duration) {
    return duration <= FLT_EPSILON;
}

// Time the child did not use once it finished (what the next child of a sequence gets).
float leftover(const FiniteTimeAction& action, float given) {
    if (const auto* interval = dynamic_cast<const ActionInterval*>(&action))
        return instant(interval->duration())
                   ? given
                   : std::max(0.0f, interval->elapsed() - interval->duration());
    return given;
}

}  // namespace

// --- ActionInterval ----------------------------------------------------------------------

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = false;
}

void ActionInterval::step(float dt) {
    started_ = true;
    elapsed_ += std::max(0.0f, dt);
    if (instant(duration_)) {
        update(1);
        return;
    }
    if (elapsed_ + kSlack >= duration_) {
        update(1);
        return;
    }
    update(std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
}

bool ActionInterval::isDone() const {
    return started_ && (instant(duration_) || elapsed_ + kSlack >= duration_);
}

// --- MoveTo ------------------------------------------------------------------------------

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target)
        from_ = target->position();
}

void MoveTo::update(float t) {
    if (!target_)
        return;
    target_->setPosition({from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t});
}

// --- Sequence ----------------------------------------------------------------------------

namespace {
float totalDuration(const std::vector<std::shared_ptr<FiniteTimeAction>>& actions) {
    float sum = 0;
    for (const auto& a : actions)
        if (a)
            sum += a->duration();
    return sum;
}
}  // namespace

Sequence::Sequence(std::vector<std::shared_ptr<FiniteTimeAction>> actions)
    : ActionInterval(0), actions_(std::move(actions)) {
    std::erase(actions_, nullptr);
    duration_ = totalDuration(actions_);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty())
        actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    started_ = true;
    elapsed_ += std::max(0.0f, dt);
    float remaining = std::max(0.0f, dt);
    while (current_ < actions_.size()) {
        FiniteTimeAction& action = *actions_[current_];
        action.step(remaining);
        // A call-back may have stopped this sequence (its node removed with clean-up, or
        // freed): then nothing more of it may run, and its target must not be touched.
        if (!target_)
            return;
        if (!action.isDone())
            return;
        remaining = leftover(action, remaining);
        action.stop();
        if (++current_ < actions_.size())
            actions_[current_]->startWithTarget(target_);
    }
}

bool Sequence::isDone() const {
    return current_ >= actions_.size();
}

void Sequence::stop() {
    if (current_ < actions_.size())
        actions_[current_]->stop();
    ActionInterval::stop();
}

// --- CallFuncN ---------------------------------------------------------------------------

void CallFuncN::step(float) {
    if (done_ || !fn_) {
        done_ = true;
        return;
    }
    done_ = true;
    // Nothing of this action or of the target may be touched after the call: the function
    // is free to remove the node and stop every action on it.
    fn_(target_);
}

// --- Animate -----------------------------------------------------------------------------

Animate::Animate(std::shared_ptr<Animation> animation, bool restoreOriginalFrame)
    : ActionInterval(animation ? animation->delay() * float(animation->frames().size()) : 0),
      animation_(std::move(animation)),
      restore_(restoreOriginalFrame) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->displayFrame() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->frames().empty())
        return;
    const int n = static_cast<int>(animation_->frames().size());
    // Frame i shows from i * delay; the slack keeps float rounding from holding a frame back.
    const int index = std::clamp(static_cast<int>(t * float(n) + 1e-4f), 0, n - 1);
    if (index == shown_)
        return;
    shown_ = index;
    if (const auto& frame = animation_->frames()[std::size_t(index)])
        sprite->setDisplayFrame(frame);
}

void Animate::stop() {
    if (restore_ && original_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->setDisplayFrame(original_);
    ActionInterval::stop();
}

// --- RepeatForever -----------------------------------------------------------------------

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_)
        return;
    inner_->step(dt);
    if (!target_ || !inner_->isDone())
        return;
    const float duration = inner_->duration();
    float extra = instant(duration) ? 0 : std::max(0.0f, inner_->elapsed() - duration);
    // Several whole rounds in one huge step would look the same as the remainder alone.
    if (!instant(duration))
        extra = std::fmod(extra, duration);
    inner_->stop();
    inner_->startWithTarget(target_);
    inner_->step(extra);  // even 0: the new round shows its start at once
}

void RepeatForever::stop() {
    if (inner_)
        inner_->stop();
    Action::stop();
}

}  // namespace engine
