/*
 * Answers small questions about a layout from its contents; a row past the third counts zero keys,
 * and no layout gives an empty page numbered 0.
 */
#include "keyboard/KeyboardLayout.hpp"

namespace quillet {

bool KeyboardLayout::isNumeric() const {
    return symbolPage.has_value();
}

std::size_t KeyboardLayout::keyCount(std::size_t row) const {
    return row < buttons.size() ? buttons[row].size() : 0;
}

KeyboardPage KeyboardPage::letters(const KeyboardLayout* layout) {
    KeyboardPage page;
    if (layout) page._id = layout->id;
    page._nr = layout ? layout->nr : 0;
    return page;
}

}  // namespace quillet
