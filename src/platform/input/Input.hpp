#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ListenerList.hpp"
#include "platform/input/InputEvents.hpp"

namespace quillet {

// Screen-wide touch listeners, hardware-key listeners, a computer keyboard's typed text and
// editing keys, and the scrolls of a wheel or touchpad. Every event goes to every listener of
// its kind, oldest first. A hardware key counts as handled when any key listener says so.
class Input {
public:
    using Id = ListenerList<>::Id;

    Id addTouchListener(std::function<void(const TouchEvent&)> fn, std::weak_ptr<const void> owner = {}) {
        return _touch.add(std::move(fn), std::move(owner));
    }
    void removeTouchListener(Id id) { _touch.remove(id); }

    Id addKeyListener(std::function<bool(const KeyEvent&)> fn, std::weak_ptr<const void> owner = {}) {
        return _key.add([f = std::move(fn), this](const KeyEvent& e) { _handled = f(e) || _handled; },
                        std::move(owner));
    }
    void removeKeyListener(Id id) { _key.remove(id); }

    Id addTextListener(std::function<void(const TextInputEvent&)> fn, std::weak_ptr<const void> owner = {}) {
        return _text.add(std::move(fn), std::move(owner));
    }
    void removeTextListener(Id id) { _text.remove(id); }

    Id addDesktopKeyListener(std::function<void(const DesktopKeyEvent&)> fn,
                             std::weak_ptr<const void> owner = {}) {
        return _desktopKey.add(std::move(fn), std::move(owner));
    }
    void removeDesktopKeyListener(Id id) { _desktopKey.remove(id); }

    Id addScrollListener(std::function<void(const ScrollEvent&)> fn, std::weak_ptr<const void> owner = {}) {
        return _scroll.add(std::move(fn), std::move(owner));
    }
    void removeScrollListener(Id id) { _scroll.remove(id); }

    void dispatchTouch(const TouchEvent& e) {
        track(e);
        _touch.call(e);
    }
    // How many fingers are on the screen now.
    std::size_t fingersDown() const { return _down.size(); }
    // True when a listener handled the key.
    bool dispatchKey(const KeyEvent& e) {
        _handled = false;
        _key.call(e);
        return _handled;
    }
    // Typed text reaches the listeners only while text input is on, as a system delivers it.
    void dispatchText(const TextInputEvent& e) {
        if (_textInput) _text.call(e);
    }
    void dispatchDesktopKey(const DesktopKeyEvent& e) { _desktopKey.call(e); }
    void dispatchScroll(const ScrollEvent& e) { _scroll.call(e); }

    // The system's text input (its input method, its typed-text events) runs only while
    // something takes text; a host connects the switch to the system's own.
    void startTextInput() { setTextInput(true); }
    void stopTextInput() { setTextInput(false); }
    bool textInputActive() const { return _textInput; }
    void setTextInputSwitch(std::function<void(bool on)> fn) { _textInputSwitch = std::move(fn); }

    void setMultitouchEnabled(bool on) { _multitouch = on; }
    bool multitouchEnabled() const { return _multitouch; }

private:
    void track(const TouchEvent& e) {
        const auto it = std::find(_down.begin(), _down.end(), e.id);
        if (e.phase == TouchPhase::Began && it == _down.end()) _down.push_back(e.id);
        if ((e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) && it != _down.end())
            _down.erase(it);
    }

    void setTextInput(bool on) {
        if (on == _textInput) return;
        _textInput = on;
        if (_textInputSwitch) _textInputSwitch(on);
    }

    ListenerList<const TouchEvent&> _touch;
    std::vector<std::int64_t> _down;
    ListenerList<const KeyEvent&> _key;
    ListenerList<const TextInputEvent&> _text;
    ListenerList<const DesktopKeyEvent&> _desktopKey;
    ListenerList<const ScrollEvent&> _scroll;
    std::function<void(bool)> _textInputSwitch;
    bool _handled = false;
    bool _multitouch = false;
    bool _textInput = false;
};

}  // namespace quillet
