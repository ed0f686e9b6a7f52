#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quillet {

// The texts one edit went through, so that Ctrl+Z walks back towards the text the edit began
// with and Ctrl+Shift+Z forwards again. Letters typed one after another are one step, as in any
// editor; a space, a deletion, a paste or a moved cursor begins the next.
class TypingHistory {
public:
    struct State {
        std::string text;
        int cursor = 0;
    };
    enum class Change { letter, other };

    // A new text is edited: what was kept of the last one goes.
    void begin();
    // The text is about to change from `now`.
    void beforeChange(const State& now, Change change);
    // The cursor moved: the next letter begins a step of its own.
    void breakRun() { _inRun = false; }
    // The state to go back (or forth) to from `now`; none when there is nothing left.
    std::optional<State> undo(const State& now);
    std::optional<State> redo(const State& now);

private:
    std::vector<State> _back, _forward;
    bool _inRun = false;
};

}  // namespace quillet
