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
        const Id id = listeners_.add(std::move(fn), owner);
        if (busy) busy_.push_back({id, std::move(busy), OwnerGuard(std::move(owner))});
        return id;
    }
    void remove(Id id) {
        listeners_.remove(id);
        std::erase_if(busy_, [id](const Busy& b) { return b.id == id; });
    }
    bool contains(Id id) const { return listeners_.contains(id); }
    std::size_t size() const { return listeners_.size(); }

    void tick() {
        ++frames_;
        listeners_.call();
    }
    std::uint64_t frameCount() const { return frames_; }

    // True when a listener that is still registered reports work for the coming ticks.
    bool busy() const {
        for (const Busy& b : busy_)
            if (b.owner.alive() && listeners_.contains(b.id) && b.fn()) return true;
        return false;
    }

private:
    struct Busy {
        Id id;
        std::function<bool()> fn;
        OwnerGuard owner;
    };
    ListenerList<> listeners_;
    std::vector<Busy> busy_;
    std::uint64_t frames_ = 0;
};

}  // namespace quillet
