#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/input/InputEvents.hpp"

namespace quillet {

class Input;
class SoundManager;
class StepPlayer;
class UndoHistory;

// Ctrl+Z takes back the newest step of the history, Ctrl+Shift+Z or Ctrl+Y does it again, each
// with a short sound. Only while the lists are at rest: not while a row is edited (its typing
// has the keys then), swiped, carried or removed, nor while a question is asked.
class UndoControl {
public:
    UndoControl(Input& input, SoundManager& sounds, UndoHistory& history, StepPlayer& player,
                std::function<bool()> atRest);
    ~UndoControl();
    UndoControl(const UndoControl&) = delete;
    UndoControl& operator=(const UndoControl&) = delete;

    bool undo();
    bool redo();

private:
    void onKey(const DesktopKeyEvent& e);

    Input& _input;
    SoundManager& _sounds;
    UndoHistory& _history;
    StepPlayer& _player;
    std::function<bool()> _atRest;
    std::uint64_t _keyListener = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
