#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillet {

// The fingers on the keyboard and what their touch began on. Two fingers count at most: the
// first one down leads, a second one down with it selects text.
class KeyboardTouches {
public:
    struct Finger {
        std::int64_t id = 0;
        double x = 0, y = 0;
    };
    static constexpr std::size_t kMaxFingers = 2;

    KeyboardTouches() { _fingers.reserve(kMaxFingers); }

    // A finger comes down; one beyond the second is not followed.
    void press(std::int64_t id, double x, double y) {
        if (_fingers.size() < kMaxFingers) _fingers.push_back({id, x, y});
    }
    // A followed finger's new place.
    void moveTo(std::int64_t id, double x, double y) {
        for (Finger& f : _fingers)
            if (f.id == id) f = {id, x, y};
    }
    // A finger lifts; with the last one the touch on the text ends.
    void lift(std::int64_t id) {
        std::erase_if(_fingers, [id](const Finger& f) { return f.id == id; });
    }
    bool empty() const { return _fingers.empty(); }
    std::size_t count() const { return _fingers.size(); }
    const Finger& leader() const { return _fingers.front(); }
    // The finger is the only one followed.
    bool isOnly(std::int64_t id) const { return _fingers.size() == 1 && _fingers.front().id == id; }

    // The latest touch began inside the keyboard area: its finger plays the keys.
    bool onKeys() const { return _onKeys; }
    void setOnKeys(bool on) { _onKeys = on; }
    // A lone finger began on the edited text: it places the cursor, a second finger selects. The
    // keys take no touch until every finger has lifted.
    bool onText() const { return _onText; }
    void beginOnText() { _onText = true; }
    // Ends a touch on the text; true when there was one.
    bool endOnText() { return std::exchange(_onText, false); }

    // Every finger lifted at once.
    void forget() {
        _fingers.clear();
        _onKeys = false;
    }

private:
    std::vector<Finger> _fingers;
    bool _onKeys = false;
    bool _onText = false;
};

}  // namespace quillet
