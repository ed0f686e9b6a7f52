#include "shell/AutoSave.hpp"

#include "platform/time/Clock.hpp"

namespace quillet {

AutoSave::AutoSave(const Clock& clock, std::function<bool()> isIdle, std::function<bool()> save)
    : clock_(clock), isIdle_(std::move(isIdle)), save_(std::move(save)), quietSince_(clock.now()) {}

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
    if (!pending_ || clock_.now() - quietSince_ < wait_) return;
    pending_ = false;
    if (save_()) return;
    // Kept for a later try; a change in the meantime brings it forward.
    pending_ = true;
    wait_ = kRetryMs;
    quietSince_ = clock_.now();
}

}  // namespace quillet
