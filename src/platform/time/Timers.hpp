#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Lifetime.hpp"

namespace quillet {

class Clock;

// Cancellable one-shot timers, fired on the frame thread in due order (earliest due first,
// then in the order they were made). A timer whose owner is gone does nothing.
class Timers {
public:
    using Id = std::uint64_t;  // 0 is never a timer

    explicit Timers(const Clock& clock) : _clock(clock) {}

    Id after(double delayMs, std::function<void()> fn, std::weak_ptr<const void> owner = {});
    // Returns true when the timer was pending.
    bool cancel(Id id);
    bool pending(Id id) const;
    std::size_t pendingCount() const { return _entries.size(); }

    // Fires every timer due at the clock's current time, including timers that become due
    // because one of them made a new timer with no delay.
    void fireDue();
    // The due time of the earliest pending timer, or a negative number when none is pending.
    double nextDue() const;

private:
    struct Entry {
        Id id;
        double due;
        std::function<void()> fn;
        OwnerGuard owner;
    };
    const Clock& _clock;
    std::vector<Entry> _entries;  // kept sorted by (due, id)
    Id _nextId = 1;
};

}  // namespace quillet
