#pragma once
// Timed actions run by the ActionManager on a target node.
// An action started during a frame first advances in the next frame, by that frame's step.
// An interval action of zero or tiny duration completes on its first step.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

struct SpriteFrame;

class Action {
public:
    virtual ~Action() = default;
    virtual void startWithTarget(Node* target) { target_ = target; }
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    Node* target() const { return target_; }

protected:
    Node* target_ = nullptr;  // not owned; valid while the action runs
};

/// An action with a known duration (instant actions have duration 0).
class FiniteTimeAction : public Action {
public:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration() const { return duration_; }

protected:
    float duration_;
};

/// Progresses from t = 0 to t = 1 over its duration; subclasses implement update(t).
class ActionInterval : public FiniteTimeAction {
public:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float elapsed() const { return elapsed_; }
    virtual void update(float t) = 0;

protected:
    float elapsed_ = 0;
    bool started_ = false;
};

class MoveTo final : public ActionInterval {
public:
    MoveTo(float duration, Point to) : ActionInterval(duration), to_(to) {}
    static std::shared_ptr<MoveTo> create(float duration, Point to) {
        return std::make_shared<MoveTo>(duration, to);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Point from_;
    Point to_;
};

/// Runs its actions one after the other; time left over by one goes to the next.
class Sequence final : public ActionInterval {
public:
    explicit Sequence(std::vector<std::shared_ptr<FiniteTimeAction>> actions);
    static std::shared_ptr<Sequence> create(std::vector<std::shared_ptr<FiniteTimeAction>> a) {
        return std::make_shared<Sequence>(std::move(a));
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float) override {}
    void stop() override;

private:
    std::vector<std::shared_ptr<FiniteTimeAction>> actions_;
    std::size_t current_ = 0;
};

/// Calls a function with the target node, once. The function may remove the node.
class CallFuncN final : public FiniteTimeAction {
public:
    explicit CallFuncN(std::function<void(Node*)> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    static std::shared_ptr<CallFuncN> create(std::function<void(Node*)> fn) {
        return std::make_shared<CallFuncN>(std::move(fn));
    }
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    std::function<void(Node*)> fn_;
    bool done_ = false;
};

/// A named list of sprite frames shown one after the other, `delay` seconds each.
class Animation {
public:
    Animation(std::string name, std::vector<std::shared_ptr<SpriteFrame>> frames, float delay)
        : name_(std::move(name)), frames_(std::move(frames)), delay_(delay) {}
    static std::shared_ptr<Animation> create(std::string name,
                                             std::vector<std::shared_ptr<SpriteFrame>> frames,
                                             float delay) {
        return std::make_shared<Animation>(std::move(name), std::move(frames), delay);
    }
    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<SpriteFrame>>& frames() const { return frames_; }
    float delay() const { return delay_; }

private:
    std::string name_;
    std::vector<std::shared_ptr<SpriteFrame>> frames_;
    float delay_;
};

/// Shows an animation's frames on a Sprite target over frames * delay seconds.
class Animate final : public ActionInterval {
public:
    Animate(std::shared_ptr<Animation> animation, bool restoreOriginalFrame);
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> a, bool restore) {
        return std::make_shared<Animate>(std::move(a), restore);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::shared_ptr<Animation> animation_;
    bool restore_;
    std::shared_ptr<SpriteFrame> original_;
    int shown_ = -1;
};

/// Repeats an interval action without end (it is never done).
class RepeatForever final : public Action {
public:
    explicit RepeatForever(std::shared_ptr<ActionInterval> inner) : inner_(std::move(inner)) {}
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<ActionInterval> inner) {
        return std::make_shared<RepeatForever>(std::move(inner));
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    std::shared_ptr<ActionInterval> inner_;
};

}  // namespace engine
