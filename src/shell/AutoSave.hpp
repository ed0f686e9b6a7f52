#pragma once
#include <functional>

namespace quillet {

class Clock;

// Saves by itself once the application has been idle for a while after something may have
// changed, so that a crash or a killed program loses only the last few seconds. Idle means no
// finger down, no animation, no scrolling: a save never starts under the user's hand.
class AutoSave {
public:
    static constexpr double kIdleMs = 2000;
    // After a save that failed, the next try waits this long unless something changes first.
    static constexpr double kRetryMs = 30000;

    // `save` returns whether the state reached the store.
    AutoSave(const Clock& clock, std::function<bool()> isIdle, std::function<bool()> save);

    // Something happened that may have changed the state (a touch, a key, an event).
    void noteActivity();
    // Once per frame.
    void tick();
    bool pending() const { return pending_; }

private:
    const Clock& clock_;
    std::function<bool()> isIdle_;
    std::function<bool()> save_;
    double quietSince_ = 0;
    double wait_ = kIdleMs;
    bool pending_ = true;  // the state as loaded has not been written by this run
};

}  // namespace quillet
