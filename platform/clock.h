#pragma once
// Where time comes from. The real clock reads the monotonic counter and really sleeps (in a
// browser, where nothing may block, it notes when the sleep ends instead); the virtual clock
// only moves when told, so a headless run takes no real time at all.

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the clock was made.
    virtual double now() const = 0;
    /// Blocks (real) or jumps ahead (virtual) by the given seconds.
    virtual void sleep(double seconds) = 0;
    virtual bool isVirtual() const = 0;
    /// A clock that cannot block (the browser's: the page must keep running) only notes the
    /// time a sleep runs to, and no frame should start before it. Blocking clocks give 0.
    virtual double resumesAt() const { return 0; }
};

class RealClock final : public Clock {
public:
    RealClock();
    double now() const override;
    void sleep(double seconds) override;
    bool isVirtual() const override { return false; }
    double resumesAt() const override { return resumesAt_; }

private:
    unsigned long long start_;
    double frequency_;
    double resumesAt_ = 0;  // only a clock that cannot block moves it
};

class VirtualClock final : public Clock {
public:
    double now() const override { return now_; }
    void sleep(double seconds) override { advance(seconds); }
    bool isVirtual() const override { return true; }
    void advance(double seconds) {
        if (seconds > 0)
            now_ += seconds;
    }

private:
    double now_ = 0;
};

}  // namespace platform
