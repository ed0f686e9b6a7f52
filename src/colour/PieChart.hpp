#pragma once
#include "platform/json/Json.hpp"
#include "shell/model/ReadLosses.hpp"

namespace quillet {

class Database;

// The palette's memory: the colour chosen or shown last, which new lists and items take.
class PieChart {
public:
    static constexpr int kFirstColor = 5;

    // Reads "last_color"; when the store has none, stores 5 at once and uses it. A stored value
    // that is not a palette index reads as 5 and stays in the store; `losses` learns it.
    void init(Database& db, ReadLosses* losses = nullptr);
    int lastColor() const { return _lastColor; }
    void setLastColor(int index) { _lastColor = index; }
    Json storedValue() const { return Json{{"value", _lastColor}}; }

private:
    int _lastColor = kFirstColor;
};

}  // namespace quillet
