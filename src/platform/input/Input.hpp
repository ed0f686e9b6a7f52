#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ListenerList.hpp"
#include "platform/input/InputEvents.hpp"

namespace quillet {

// Screen-wide touch listeners, hardware-key listeners, and a computer keyboard's typed text and
// editing keys. Every event goes to every listener of its kind, oldest first. A hardware key
// counts as handled when any key listener says so.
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

    Id addTextListener(std::function<void(const TextInputEvent&)> fn, std::weak_ptr<const void> owner = {}) {
        return text_.add(std::move(fn), std::move(owner));
    }
    void removeTextListener(Id id) { text_.remove(id); }

    Id addDesktopKeyListener(std::function<void(const DesktopKeyEvent&)> fn,
                             std::weak_ptr<const void> owner = {}) {
        return desktopKey_.add(std::move(fn), std::move(owner));
    }
    void removeDesktopKeyListener(Id id) { desktopKey_.remove(id); }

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
    // Typed text reaches the listeners only while text input is on, as a system delivers it.
    void dispatchText(const TextInputEvent& e) {
        if (textInput_) text_.call(e);
    }
    void dispatchDesktopKey(const DesktopKeyEvent& e) { desktopKey_.call(e); }

    // The system's text input (its input method, its typed-text events) runs only while
    // something takes text; a host connects the switch to the system's own.
    void startTextInput() { setTextInput(true); }
    void stopTextInput() { setTextInput(false); }
    bool textInputActive() const { return textInput_; }
    void setTextInputSwitch(std::function<void(bool on)> fn) { textInputSwitch_ = std::move(fn); }

    void setMultitouchEnabled(bool on) { multitouch_ = on; }
    bool multitouchEnabled() const { return multitouch_; }

private:
    void track(const TouchEvent& e) {
        const auto it = std::find(down_.begin(), down_.end(), e.id);
        if (e.phase == TouchPhase::Began && it == down_.end()) down_.push_back(e.id);
        if ((e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) && it != down_.end())
            down_.erase(it);
    }

    void setTextInput(bool on) {
        if (on == textInput_) return;
        textInput_ = on;
        if (textInputSwitch_) textInputSwitch_(on);
    }

    ListenerList<const TouchEvent&> touch_;
    std::vector<std::int64_t> down_;
    ListenerList<const KeyEvent&> key_;
    ListenerList<const TextInputEvent&> text_;
    ListenerList<const DesktopKeyEvent&> desktopKey_;
    std::function<void(bool)> textInputSwitch_;
    bool handled_ = false;
    bool multitouch_ = false;
    bool textInput_ = false;
};

}  // namespace quillet
