#include "shell/store/AutoSave.hpp"

#include "platform/time/Clock.hpp"

namespace quillet {

AutoSave::AutoSave(const Clock& clock, Timers& timers, std::function<bool()> isIdle,
                   std::function<bool()> save)
    : clock_(clock),
      timers_(timers),
      isIdle_(std::move(isIdle)),
      save_(std::move(save)),
      quietSince_(clock.now()) {}

AutoSave::~AutoSave() {
    timers_.cancel(wake_);
}

// The wake timer is left as it is: a wake that comes too early finds the save not yet due and
// sets the next one, which costs less than moving the timer on every touch and busy frame.
void AutoSave::noteActivity() {
    pending_ = true;
    wait_ = kIdleMs;
    quietSince_ = clock_.now();
}

void AutoSave::tick() {
    if (!isIdle_()) {
        noteActivity();
        return;
    }
    if (!pending_) return;
    const double due = quietSince_ + wait_;
    if (clock_.now() < due) {
        wakeAt(due);
        return;
    }
    pending_ = false;
    if (save_()) return;
    // Kept for a later try; a change in the meantime brings it forward.
    pending_ = true;
    wait_ = kRetryMs;
    quietSince_ = clock_.now();
    wakeAt(quietSince_ + wait_);
}

void AutoSave::wakeAt(double due) {
    if (wake_ && wakeDue_ == due && timers_.pending(wake_)) return;
    timers_.cancel(wake_);
    wakeDue_ = due;
    wake_ = timers_.after(
        due - clock_.now(),
        [this] {
            wake_ = 0;
            tick();
        },
        alive_);
}

}  // namespace quillet
