#pragma once
#include <array>
#include <vector>

#include "keyboard/KeyboardLayout.hpp"

namespace quillet {

// A key's rectangle in key-holder coordinates (the top-left corner of the keyboard area).
struct KeyRect {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

enum class StandardKey { Page, Shift, Backspace, Return, Space };
inline constexpr std::array kStandardKeys{StandardKey::Page, StandardKey::Shift, StandardKey::Backspace,
                                          StandardKey::Return, StandardKey::Space};

// Where every key of the keyboard sits: three letter rows of one key height each, then the row of
// page key, space and Enter; shift and backspace at the ends of the third row. Sizes follow the
// screen width W and the row height S; keys stand one pixel apart.
class KeyboardGeometry {
public:
    KeyboardGeometry(double W, double S) : W(W), S(S), h(S - 1) {}

    // The keyboard area is four rows high.
    double areaHeight() const { return 4 * S; }
    double rowTop(int row) const { return 1 + (h + 1) * (row - 1); }
    // Rows 1 and 2 fill the width; row 3 leaves room for shift and backspace, or for backspace
    // alone on a layout without letter case, where every row starts at the left edge.
    double keyWidth(int row, int n, bool capsEnabled) const;
    KeyRect letterKey(int row, int j, int n, bool capsEnabled) const;  // j from 1 to n
    // Every letter key of the layout, row by row, left to right.
    std::vector<KeyRect> letterKeys(const KeyboardLayout& layout) const;

    // `keyHeight` is the key height of the run's first page build.
    KeyRect standardKey(StandardKey key, double keyHeight) const;
    KeyRect standardKey(StandardKey key) const { return standardKey(key, h); }

    // Keys in the middle of a row appear first, the ends last, lower rows later.
    static double letterDelay(int row, int j, int n);
    static double standardDelay(StandardKey key);

    double W, S, h;
};

}  // namespace quillet
