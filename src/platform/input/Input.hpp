#pragma once
#include <functional>
#include <memory>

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

    void dispatchTouch(const TouchEvent& e) { touch_.call(e); }
    // True when a listener handled the key.
    bool dispatchKey(const KeyEvent& e) {
        handled_ = false;
        key_.call(e);
        return handled_;
    }

    void setMultitouchEnabled(bool on) { multitouch_ = on; }
    bool multitouchEnabled() const { return multitouch_; }

private:
    ListenerList<const TouchEvent&> touch_;
    ListenerList<const KeyEvent&> key_;
    bool handled_ = false;
    bool multitouch_ = false;
};

}  // namespace quillet
