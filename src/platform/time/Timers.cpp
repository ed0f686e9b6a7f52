#include "platform/time/Timers.hpp"

#include <algorithm>

#include "platform/time/Clock.hpp"

namespace quillet {

Timers::Id Timers::after(double delayMs, std::function<void()> fn, std::weak_ptr<const void> owner) {
    const Id id = nextId_++;
    Entry e{id, clock_.now() + std::max(0.0, delayMs), std::move(fn), OwnerGuard(std::move(owner))};
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), e, [](const Entry& a, const Entry& b) {
        return a.due < b.due || (a.due == b.due && a.id < b.id);
    });
    entries_.insert(pos, std::move(e));
    return id;
}

bool Timers::cancel(Id id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool Timers::pending(Id id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

double Timers::nextDue() const {
    return entries_.empty() ? -1 : entries_.front().due;
}

void Timers::fireDue() {
    const double now = clock_.now();
    while (!entries_.empty() && entries_.front().due <= now) {
        Entry e = std::move(entries_.front());
        entries_.erase(entries_.begin());
        if (!e.owner.alive()) continue;
        if (e.fn) e.fn();
    }
}

}  // namespace quillet
