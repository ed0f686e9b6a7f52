#pragma once
#include <vector>

#include "keyboard/KeyboardLayout.hpp"
#include "keyboard/LayoutRegistry.hpp"

namespace quillet {

// The forty language layouts and the two symbol pages, in registration order. Their numbers are the
// stored language choice, so new layouts go at the end, never in between.
std::vector<KeyboardLayout> makeKeyboardLayouts();

// A fresh registry with every layout of makeKeyboardLayouts() registered in order (numbers 1 to 42).
LayoutRegistry makeLayoutRegistry();

}  // namespace quillet
