#include "keyboard/DesktopTyping.hpp"

#include <algorithm>

#include "keyboard/MonoKeyboard.hpp"
#include "platform/input/Input.hpp"
#include "platform/system/Clipboard.hpp"

namespace quillet {

DesktopTyping::DesktopTyping(Input& input, Clipboard& clipboard, MonoKeyboard& keyboard)
    : _input(input), _clipboard(clipboard), _keyboard(keyboard) {
    _textListener = _input.addTextListener([this](const TextInputEvent& e) { onText(e); }, _alive);
    _keyListener = _input.addDesktopKeyListener([this](const DesktopKeyEvent& e) { onKey(e); }, _alive);
    _keyboard.addEventListener(
        KeyboardEvent::onFocus, this, [this](const Event&) { release(); }, _alive);
}

DesktopTyping::~DesktopTyping() {
    _keyboard.removeEventListener(KeyboardEvent::onFocus, this);
    _input.removeTextListener(_textListener);
    _input.removeDesktopKeyListener(_keyListener);
}

bool DesktopTyping::heldBack(std::variant<TextInputEvent, DesktopKeyEvent> event) {
    // Once some is held, what follows waits behind it, so nothing overtakes.
    if (_held.empty() && !(_keyboard.expectsFocus() && !_keyboard.takesTyping())) return false;
    _held.push_back(std::move(event));
    return true;
}

void DesktopTyping::release() {
    auto held = std::move(_held);
    _held.clear();
    for (const auto& e : held) {
        if (const auto* text = std::get_if<TextInputEvent>(&e))
            onText(*text);
        else
            onKey(std::get<DesktopKeyEvent>(e));
    }
}

void DesktopTyping::onText(const TextInputEvent& e) {
    if (heldBack(e)) return;
    // While a chart is open the finger is choosing a character; typing waits for it. Under a
    // window opened over the keyboard, typing waits for the window's answer.
    if (!_keyboard.takesTyping()) return;
    _keyboard.typeText(e.text);
}

void DesktopTyping::onKey(const DesktopKeyEvent& e) {
    if (heldBack(e)) return;
    if (!_keyboard.takesTyping()) return;
    switch (e.key) {
        case DesktopKey::Return:
            _keyboard.onReturn();
            _keyboard.dispatchEvent(KeyboardEvent::onKey);
            return;
        case DesktopKey::Backspace:
            _keyboard.onBackspace();
            return;
        case DesktopKey::Delete:
            _keyboard.onDelete();
            return;
        case DesktopKey::Left:
        case DesktopKey::Right:
        case DesktopKey::Home:
        case DesktopKey::End:
            move(e.key, e.shift);
            return;
        case DesktopKey::A:
            _keyboard.selectRange(0, _keyboard.textLength());
            return;
        case DesktopKey::C:
            if (_keyboard.selection()) _clipboard.setText(_keyboard.selectedText());
            return;
        case DesktopKey::X:
            if (!_keyboard.selection()) return;
            _clipboard.setText(_keyboard.selectedText());
            _keyboard.onBackspace();
            return;
        case DesktopKey::V:
            _keyboard.paste(_clipboard.text());
            return;
        case DesktopKey::Z:
            _keyboard.undoTyping(e.shift);
            return;
        case DesktopKey::Y:
            _keyboard.undoTyping(true);
            return;
    }
}

void DesktopTyping::move(DesktopKey key, bool select) {
    const int length = _keyboard.textLength();
    const int cursor = _keyboard.cursorIndex();
    const auto sel = _keyboard.selection();
    // Right to left, the left arrow goes on towards the text's end.
    const bool rtl = _keyboard.isRightToLeft();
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
        _keyboard.clearSelection();
        _keyboard.setCursorIndex(target);
        return;
    }
    // The anchor is the end of the selection the cursor is not at.
    const int anchor = !sel ? cursor : cursor == sel->first ? sel->second : sel->first;
    _keyboard.selectRange(anchor, std::clamp(target, 0, length));
}

}  // namespace quillet
