#include "keyboard/DesktopTyping.hpp"

#include <algorithm>

#include "keyboard/MonoKeyboard.hpp"
#include "platform/input/Input.hpp"
#include "platform/system/Clipboard.hpp"

namespace quillet {

DesktopTyping::DesktopTyping(Input& input, Clipboard& clipboard, MonoKeyboard& keyboard)
    : input_(input), clipboard_(clipboard), keyboard_(keyboard) {
    textListener_ = input_.addTextListener([this](const TextInputEvent& e) { onText(e); }, alive_);
    keyListener_ = input_.addDesktopKeyListener([this](const DesktopKeyEvent& e) { onKey(e); }, alive_);
}

DesktopTyping::~DesktopTyping() {
    input_.removeTextListener(textListener_);
    input_.removeDesktopKeyListener(keyListener_);
}

void DesktopTyping::onText(const TextInputEvent& e) {
    // While a chart is open the finger is choosing a character; typing waits for it. Under a
    // window opened over the keyboard, typing waits for the window's answer.
    if (!keyboard_._animated || keyboard_.lock || !keyboard_.isInCharge()) return;
    keyboard_.typeText(e.text);
}

void DesktopTyping::onKey(const DesktopKeyEvent& e) {
    if (!keyboard_._animated || keyboard_.lock || !keyboard_.isInCharge()) return;
    switch (e.key) {
        case DesktopKey::Return:
            keyboard_.onReturn();
            keyboard_.dispatchEvent(KeyboardEvent::onKey);
            return;
        case DesktopKey::Backspace:
            keyboard_.onBackspace();
            return;
        case DesktopKey::Delete:
            keyboard_.onDelete();
            return;
        case DesktopKey::Left:
        case DesktopKey::Right:
        case DesktopKey::Home:
        case DesktopKey::End:
            move(e.key, e.shift);
            return;
        case DesktopKey::A:
            keyboard_.selectRange(0, keyboard_.textLength());
            return;
        case DesktopKey::C:
            if (keyboard_.selection()) clipboard_.setText(keyboard_.selectedText());
            return;
        case DesktopKey::X:
            if (!keyboard_.selection()) return;
            clipboard_.setText(keyboard_.selectedText());
            keyboard_.onBackspace();
            return;
        case DesktopKey::V:
            keyboard_.paste(clipboard_.text());
            return;
    }
}

void DesktopTyping::move(DesktopKey key, bool select) {
    const int length = keyboard_.textLength();
    const int cursor = keyboard_.cursorIndex();
    const auto sel = keyboard_.selection();
    // Right to left, the left arrow goes on towards the text's end.
    const bool rtl = keyboard_.isRightToLeft();
    const bool forward = (key == DesktopKey::Right) != rtl;
    int target = cursor;
    if (key == DesktopKey::Home)
        target = 0;
    else if (key == DesktopKey::End)
        target = length;
    else if (!select && sel)
        target = forward ? sel->second : sel->first;  // an arrow collapses a selection to its end
    else
        target = forward ? cursor + 1 : cursor - 1;
    if (!select) {
        keyboard_.clearSelection();
        keyboard_.setCursorIndex(target);
        return;
    }
    // The anchor is the end of the selection the cursor is not at.
    const int anchor = !sel ? cursor : cursor == sel->first ? sel->second : sel->first;
    keyboard_.selectRange(anchor, std::clamp(target, 0, length));
}

}  // namespace quillet
