#pragma once
#include <functional>
#include <memory>

#include "platform/time/Timers.hpp"

namespace quillet {

class Clock;

// Saves by itself once the application has been idle for a while after something may have
// changed, so that a crash or a killed program loses only the last few seconds. Idle means no
// finger down, no animation, no scrolling: a save never starts under the user's hand.
//
// A window at rest ticks no frames, so the moment a save falls due is also kept as a timer: the
// host wakes for it as for any other timer and the save runs in that tick.
class AutoSave {
public:
    static constexpr double kIdleMs = 2000;
    // After a save that failed, the next try waits this long unless something changes first.
    static constexpr double kRetryMs = 30000;

    // How a save went, or that it goes on over the next frames and tells `finished` at its end.
    enum class Outcome { saved, failed, underway };
    // `stop` asks a save under way to give up because the state may change under it; it says
    // whether the save did (a save already writing finishes).
    AutoSave(
        const Clock& clock, Timers& timers, std::function<bool()> isIdle, std::function<Outcome()> save,
        std::function<bool()> stop = [] { return false; });
    ~AutoSave();
    AutoSave(const AutoSave&) = delete;
    AutoSave& operator=(const AutoSave&) = delete;

    // Something happened that may have changed the state (a touch, a key, an event).
    void noteActivity();
    // Once per frame, and when the wake timer fires.
    void tick();
    // A save that was under way ended.
    void finished(bool saved);
    bool pending() const { return _pending; }
    bool underway() const { return _underway; }
    // When the pending save falls due if nothing moves meanwhile; negative when none is pending.
    double dueAt() const { return _pending ? _quietSince + _wait : -1; }

private:
    void wakeAt(double due);

    const Clock& _clock;
    Timers& _timers;
    std::function<bool()> _isIdle;
    std::function<Outcome()> _save;
    std::function<bool()> _stop;
    bool _underway = false;
    double _quietSince = 0;
    double _wait = kIdleMs;
    bool _pending = true;  // the state as loaded has not been written by this run
    Timers::Id _wake = 0;
    double _wakeDue = -1;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
