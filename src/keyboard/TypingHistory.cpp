/*
 * Keeps two stacks of states, and undo and redo each move the present state onto the other's
 * stack. A new change empties the forward stack, so redo is possible just after undoing.
 */
#include "keyboard/TypingHistory.hpp"

#include <utility>

namespace quillet {

void TypingHistory::begin() {
    _back.clear();
    _forward.clear();
    _inRun = false;
}

void TypingHistory::beforeChange(const State& now, Change change) {
    _forward.clear();
    // Read before _inRun is updated: typing "a", "b", "c" stores the state before "a" alone.
    const bool continues = change == Change::letter && _inRun;
    _inRun = change == Change::letter;
    if (continues) return;
    if (!_back.empty() && _back.back().text == now.text) return;
    _back.push_back(now);
}

std::optional<TypingHistory::State> TypingHistory::undo(const State& now) {
    // A change that changed nothing (a letter past the length limit) is no step.
    while (!_back.empty() && _back.back().text == now.text) _back.pop_back();
    if (_back.empty()) return std::nullopt;
    State to = std::move(_back.back());
    _back.pop_back();
    _forward.push_back(now);
    // The next letter must store its own state, not join the run that was undone.
    _inRun = false;
    return to;
}

std::optional<TypingHistory::State> TypingHistory::redo(const State& now) {
    if (_forward.empty()) return std::nullopt;
    State to = std::move(_forward.back());
    _forward.pop_back();
    _back.push_back(now);
    _inRun = false;
    return to;
}

}  // namespace quillet
