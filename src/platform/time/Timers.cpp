/*
 * Keeps pending timers in a list sorted by due time, so the next one is at the front and firing
 * only takes from there. Time comes from the shared clock, and nothing fires until fireDue() is
 * called.
 */
#include "platform/time/Timers.hpp"

#include <algorithm>

#include "platform/time/Clock.hpp"

namespace quillet {

Timers::Id Timers::after(double delayMs, std::function<void()> fn, std::weak_ptr<const void> owner) {
    const Id id = _nextId++;
    // A negative delay counts as zero, so a timer is never due before the moment it was made.
    Entry e{id, _clock.now() + std::max(0.0, delayMs), std::move(fn), OwnerGuard(std::move(owner))};
    auto pos = std::upper_bound(_entries.begin(), _entries.end(), e, [](const Entry& a, const Entry& b) {
        return a.due < b.due || (a.due == b.due && a.id < b.id);
    });
    _entries.insert(pos, std::move(e));
    return id;
}

bool Timers::cancel(Id id) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
}

bool Timers::pending(Id id) const {
    return std::any_of(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
}

double Timers::nextDue() const {
    return _entries.empty() ? -1 : _entries.front().due;
}

void Timers::fireDue() {
    const double now = _clock.now();
    while (!_entries.empty() && _entries.front().due <= now) {
        // The entry leaves the list before its callback runs, because the callback may add or
        // cancel timers and so move the entries.
        Entry e = std::move(_entries.front());
        _entries.erase(_entries.begin());
        if (!e.owner.alive()) continue;
        if (e.fn) e.fn();
    }
}

}  // namespace quillet
