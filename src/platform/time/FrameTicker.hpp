#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ListenerList.hpp"

namespace quillet {

// The 60 Hz frame tick. Listeners run in the order they were added; a listener added during a
// tick first runs on the next one, a listener removed during a tick is not called again.
// A steady tick allocates nothing.
class FrameTicker {
public:
    using Id = ListenerList<>::Id;
    static constexpr double kFrameMs = 1000.0 / 60.0;

    // `busy`, when given, tells whether the listener still has work for the coming ticks (an
    // animation running, a list gliding); a window host ticks only while some listener is busy.
    Id add(std::function<void()> fn, std::weak_ptr<const void> owner = {}, std::function<bool()> busy = {}) {
        const Id id = _listeners.add(std::move(fn), owner);
        if (busy) _busy.push_back({id, std::move(busy), OwnerGuard(std::move(owner))});
        return id;
    }
    void remove(Id id) {
        _listeners.remove(id);
        std::erase_if(_busy, [id](const Busy& b) { return b.id == id; });
    }
    bool contains(Id id) const { return _listeners.contains(id); }
    std::size_t size() const { return _listeners.size(); }

    void tick() {
        ++_frames;
        _listeners.call();
    }
    std::uint64_t frameCount() const { return _frames; }

    // True when a listener that is still registered reports work for the coming ticks.
    bool busy() const {
        for (const Busy& b : _busy)
            if (b.owner.alive() && _listeners.contains(b.id) && b.fn()) return true;
        return false;
    }

private:
    struct Busy {
        Id id;
        std::function<bool()> fn;
        OwnerGuard owner;
    };
    ListenerList<> _listeners;
    std::vector<Busy> _busy;
    std::uint64_t _frames = 0;
};

}  // namespace quillet
