#pragma once
#include <string_view>
#include <vector>

#include "keyboard/KeyboardLayout.hpp"

namespace quillet {

// The keyboard layouts in one vector. Registration numbers them in order; the start-up sort then
// reorders the vector in place, so after it a layout is found by its number, never by its position.
//
// Lookups hand out pointers into the vector: valid until the next registration or sort, which is why
// callers look up again instead of keeping them. Nothing found gives nullptr.
class LayoutRegistry {
public:
    // Numbers the layout (layouts registered before it, plus one) and appends it; returns the number.
    int registerKeyboard(KeyboardLayout layout);

    const KeyboardLayout* byNr(int nr) const;
    // The first in registry order with this id.
    const KeyboardLayout* byId(std::string_view id) const;
    // Every layout with this id, in registry order.
    std::vector<const KeyboardLayout*> allById(std::string_view id) const;
    const KeyboardLayout* byIdAndNr(std::string_view id, int nr) const;
    const KeyboardLayout* byName(std::string_view name) const;

    // In registry order; mutable so that the start-up sort can reorder it and fill `sortIndex`.
    std::vector<KeyboardLayout>& layouts() { return _keyboards; }
    const std::vector<KeyboardLayout>& layouts() const { return _keyboards; }
    std::size_t size() const { return _keyboards.size(); }

private:
    std::vector<KeyboardLayout> _keyboards;
};

}  // namespace quillet
