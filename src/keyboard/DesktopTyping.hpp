#pragma once
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/input/InputEvents.hpp"

namespace quillet {

class Clipboard;
class Input;
class MonoKeyboard;

// A computer's own keyboard while the on-screen keyboard is up: typed text goes through the
// keyboard's typing, Backspace and Delete delete, Enter submits, the arrows, Home and End move
// the cursor (with Shift they select), Ctrl+A selects everything, Ctrl+C, Ctrl+X and Ctrl+V use
// the clipboard, Ctrl+Z takes typing back and Ctrl+Shift+Z or Ctrl+Y brings it again. What is typed while a
// new item is being made waits for it and then goes in, in the order it was typed.
class DesktopTyping {
public:
    DesktopTyping(Input& input, Clipboard& clipboard, MonoKeyboard& keyboard);
    ~DesktopTyping();
    DesktopTyping(const DesktopTyping&) = delete;
    DesktopTyping& operator=(const DesktopTyping&) = delete;

private:
    void onText(const TextInputEvent& e);
    void onKey(const DesktopKeyEvent& e);
    void move(DesktopKey key, bool select);
    // Whether the event waits for the text about to be bound; true when it was kept for it.
    bool heldBack(std::variant<TextInputEvent, DesktopKeyEvent> event);
    void release();

    Input& _input;
    Clipboard& _clipboard;
    MonoKeyboard& _keyboard;
    std::uint64_t _textListener = 0, _keyListener = 0;
    std::vector<std::variant<TextInputEvent, DesktopKeyEvent>> _held;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
