/*
 * Computes key rectangles and appearance delays from the screen width and row height. keyWidth
 * shares a row's free pixels among its keys, letterKey turns a key number into a place, and
 * letterKeys runs both over the three rows. Standard keys take fixed shares of the width instead.
 */
#include "keyboard/KeyboardGeometry.hpp"

#include <cmath>

namespace quillet {

double KeyboardGeometry::keyWidth(int row, int n, bool capsEnabled) const {
    if (n <= 0) return 0;
    double room = W - n - 1;
    // With W 320, ten keys in row 1 get 309 / 10 = 30.9 px each; seven in row 3 share only 216, as
    // 96 are held back.
    if (row == 3) room -= std::floor((capsEnabled ? 0.3 : 0.15) * W);
    return room / n;
}

KeyRect KeyboardGeometry::letterKey(int row, int j, int n, bool capsEnabled) const {
    const double w = keyWidth(row, n, capsEnabled);
    // Centres the row when there is a shift key; otherwise its first key starts at x = 1.
    const double o = capsEnabled ? (W - n * w - n) / 2 + 2 : 2;
    return {(w + 1) * (j - 1) - 1 + o, rowTop(row), w, h};
}

std::vector<KeyRect> KeyboardGeometry::letterKeys(const KeyboardLayout& layout) const {
    std::vector<KeyRect> out;
    for (int r = 1; r <= 3; ++r) {
        const int n = static_cast<int>(layout.keyCount(r - 1));
        for (int j = 1; j <= n; ++j) out.push_back(letterKey(r, j, n, layout.capsEnabled));
    }
    return out;
}

KeyRect KeyboardGeometry::standardKey(StandardKey key, double k) const {
    const double quarter = std::floor(0.25 * W), side = std::floor(0.15 * W);
    switch (key) {
        case StandardKey::Page:
            return {1, 3 * k + 4, quarter - 3, S - 2};
        case StandardKey::Shift:
            return {1, 2 * k + 3, side - 1, k};
        case StandardKey::Backspace:
            return {W - side, 2 * k + 3, side - 1, k};
        case StandardKey::Return:
            return {0.75 * W, 3 * k + 4, quarter - 1, S - 2};
        case StandardKey::Space:
            return {W / 2 - quarter - 1, 3 * k + 4, W / 2, S - 2};
    }
    return {};
}

double KeyboardGeometry::letterDelay(int row, int j, int n) {
    const double half = n / 2.0;
    // Of ten keys in row 1, the fifth waits 150 ms and the tenth 255.
    return std::fabs((j - half) / half) * 105 + 100 + 50 * row;
}

double KeyboardGeometry::standardDelay(StandardKey key) {
    switch (key) {
        case StandardKey::Page:
            return 300;
        case StandardKey::Shift:
            return 340;
        case StandardKey::Backspace:
            return 360;
        case StandardKey::Return:
            return 380;
        case StandardKey::Space:
            return 280;
    }
    return 0;
}

}  // namespace quillet
