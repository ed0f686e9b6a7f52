#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ListenerList.hpp"
#include "platform/input/InputEvents.hpp"

namespace quillet {

// Screen-wide touch listeners and hardware-key listeners. Every touch goes to every touch
// listener, oldest first. A key counts as handled when any key listener says so.
class Input {
public:
    using Id = ListenerList<>::Id;

    Id addTouchListener(std::function<void(const TouchEvent&)> fn, std::weak_ptr<const void> owner = {}) {
        return touch_.add(std::move(fn), std::move(owner));
    }
    void removeTouchListener(Id id) { touch_.remove(id); }

    Id addKeyListener(std::function<bool(const KeyEvent&)> fn, std::weak_ptr<const void> owner = {}) {
        return key_.add([f = std::move(fn), this](const KeyEvent& e) { handled_ = f(e) || handled_; },
                        std::move(owner));
    }
    void removeKeyListener(Id id) { key_.remove(id); }

    void dispatchTouch(const TouchEvent& e) {
        track(e);
        touch_.call(e);
    }
    // How many fingers are on the screen now.
    std::size_t fingersDown() const { return down_.size(); }
    // True when a listener handled the key.
    bool dispatchKey(const KeyEvent& e) {
        handled_ = false;
        key_.call(e);
        return handled_;
    }

    void setMultitouchEnabled(bool on) { multitouch_ = on; }
    bool multitouchEnabled() const { return multitouch_; }

private:
    void track(const TouchEvent& e) {
        const auto it = std::find(down_.begin(), down_.end(), e.id);
        if (e.phase == TouchPhase::Began && it == down_.end()) down_.push_back(e.id);
        if ((e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) && it != down_.end())
            down_.erase(it);
    }

    ListenerList<const TouchEvent&> touch_;
    std::vector<std::int64_t> down_;
    ListenerList<const KeyEvent&> key_;
    bool handled_ = false;
    bool multitouch_ = false;
};

}  // namespace quillet
