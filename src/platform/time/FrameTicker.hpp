#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ListenerList.hpp"

namespace quillet {

// The 60 Hz frame tick. Listeners run in the order they were added; a listener added during a
// tick first runs on the next one, a listener removed during a tick is not called again.
// A steady tick allocates nothing.
class FrameTicker {
public:
    using Id = ListenerList<>::Id;
    static constexpr double kFrameMs = 1000.0 / 60.0;

    Id add(std::function<void()> fn, std::weak_ptr<const void> owner = {}) {
        return listeners_.add(std::move(fn), std::move(owner));
    }
    void remove(Id id) { listeners_.remove(id); }
    bool contains(Id id) const { return listeners_.contains(id); }
    std::size_t size() const { return listeners_.size(); }

    void tick() {
        ++frames_;
        listeners_.call();
    }
    std::uint64_t frameCount() const { return frames_; }

private:
    ListenerList<> listeners_;
    std::uint64_t frames_ = 0;
};

}  // namespace quillet
