#include "keyboard/KeyboardLayout.hpp"

namespace quillet {

bool KeyboardLayout::isNumeric() const {
    return type && *type == "numeric";
}

std::size_t KeyboardLayout::keyCount(std::size_t row) const {
    return row < buttons.size() ? buttons[row].size() : 0;
}

}  // namespace quillet
