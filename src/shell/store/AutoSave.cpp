#include "shell/store/AutoSave.hpp"

#include "platform/time/Clock.hpp"

namespace quillet {

AutoSave::AutoSave(const Clock& clock, Timers& timers, std::function<bool()> isIdle,
                   std::function<Outcome()> save, std::function<bool()> stop)
    : _clock(clock),
      _timers(timers),
      _isIdle(std::move(isIdle)),
      _save(std::move(save)),
      _stop(std::move(stop)),
      _quietSince(clock.now()) {}

AutoSave::~AutoSave() {
    _timers.cancel(_wake);
}

// The wake timer is left as it is: a wake that comes too early finds the save not yet due and
// sets the next one, which costs less than moving the timer on every touch and busy frame.
void AutoSave::noteActivity() {
    if (_underway && _stop()) _underway = false;
    _pending = true;
    _wait = kIdleMs;
    _quietSince = _clock.now();
}

void AutoSave::tick() {
    if (!_isIdle()) {
        noteActivity();
        return;
    }
    if (!_pending || _underway) return;
    const double due = _quietSince + _wait;
    if (_clock.now() < due) {
        wakeAt(due);
        return;
    }
    _pending = false;
    switch (_save()) {
        case Outcome::saved:
            return;
        case Outcome::underway:
            _underway = true;
            return;
        case Outcome::failed:
            finished(false);
            return;
    }
}

void AutoSave::finished(bool saved) {
    _underway = false;
    if (saved) {
        // What changed while it was written waits its own quiet moment.
        if (_pending) wakeAt(_quietSince + _wait);
        return;
    }
    // Kept for a later try; a change in the meantime brings it forward.
    _pending = true;
    _wait = kRetryMs;
    _quietSince = _clock.now();
    wakeAt(_quietSince + _wait);
}

void AutoSave::wakeAt(double due) {
    if (_wake && _wakeDue == due && _timers.pending(_wake)) return;
    _timers.cancel(_wake);
    _wakeDue = due;
    _wake = _timers.after(
        due - _clock.now(),
        [this] {
            _wake = 0;
            tick();
        },
        _alive);
}

}  // namespace quillet
