#pragma once
#include <limits>

namespace quillet {

// Who owns the screen: while `active` is set (the keyboard edits a text, an alert window or the
// calculator is open) the gesture recogniser ignores every touch and the hardware keys only send
// the keyboard away. `keyboardTop` is the top edge of the on-screen keyboard; below the screen
// while it is hidden.
struct InputCapture {
    bool active = false;
    double keyboardTop = std::numeric_limits<double>::infinity();
};

}  // namespace quillet
