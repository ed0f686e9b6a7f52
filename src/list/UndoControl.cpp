/*
 * Connects the Ctrl shortcuts to the history: the history picks the step, the player applies it to
 * the tree, and a sound follows only on success.
 */
#include "list/UndoControl.hpp"

#include "list/StepPlayer.hpp"
#include "list/UndoHistory.hpp"
#include "platform/input/Input.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

UndoControl::UndoControl(Input& input, SoundManager& sounds, UndoHistory& history, StepPlayer& player,
                         std::function<bool()> atRest)
    : _input(input), _sounds(sounds), _history(history), _player(player), _atRest(std::move(atRest)) {
    _keyListener = _input.addDesktopKeyListener([this](const DesktopKeyEvent& e) { onKey(e); }, _alive);
}

UndoControl::~UndoControl() {
    _input.removeDesktopKeyListener(_keyListener);
}

void UndoControl::onKey(const DesktopKeyEvent& e) {
    if (!e.ctrl) return;
    // Z with Shift falls through to redo; Y redoes with or without Shift.
    if (e.key == DesktopKey::Z && !e.shift)
        undo();
    else if (e.key == DesktopKey::Z || e.key == DesktopKey::Y)
        redo();
}

bool UndoControl::undo() {
    if (!_atRest()) return false;
    const auto apply = [this](TreeStep& step, bool forward) { return _player.apply(step, forward); };
    // False when there is nothing to undo or the player refused the step; both stay silent.
    if (!_history.undo(apply)) return false;
    _sounds.playSound(SoundName::move_begin, {.pitch = 3});
    return true;
}

bool UndoControl::redo() {
    if (!_atRest()) return false;
    // The history passes `forward` as true here and false for an undo, so the same callback serves
    // both.
    const auto apply = [this](TreeStep& step, bool forward) { return _player.apply(step, forward); };
    if (!_history.redo(apply)) return false;
    _sounds.playSound(SoundName::move_begin, {.pitch = 4});
    return true;
}

}  // namespace quillet
