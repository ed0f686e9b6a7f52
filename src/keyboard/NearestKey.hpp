#pragma once
#include <span>

#include "keyboard/KeyboardGeometry.hpp"

namespace quillet {

// A key as the nearest-key choice sees it: its resting rectangle in key-holder coordinates.
struct KeyCandidate {
    KeyRect rect;
    bool standard = false;  // a standard key strictly under the finger wins outright
    bool choosable = true;  // false for a key that never takes a touch (a hidden shift key)
};

// Fingers land a little above where they aim: the touch point moves this far down before the
// distances are measured.
inline constexpr double kTouchDrop = 15;

// The key whose anchor (the middle of its bottom edge) lies nearest to the touch point moved
// down by kTouchDrop; a standard key whose rectangle strictly contains the unmoved point has
// distance 0. Of keys at the same distance the first wins. -1 when no key can be chosen.
int nearestKey(std::span<const KeyCandidate> keys, double x, double y);

}  // namespace quillet
