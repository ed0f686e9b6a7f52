/*
 * Keeps the layouts and finds them by linear search from the front. The single lookups share
 * findIf, which stops at the first match in the current vector order, while allById collects every
 * match.
 */
#include "keyboard/LayoutRegistry.hpp"

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

template <class Pred>
const KeyboardLayout* findIf(const std::vector<KeyboardLayout>& layouts, Pred pred) {
    auto it = std::find_if(layouts.begin(), layouts.end(), pred);
    return it == layouts.end() ? nullptr : &*it;
}

}  // namespace

int LayoutRegistry::registerKeyboard(KeyboardLayout layout) {
    // With 41 layouts held, the next becomes 42. The push below can reallocate the vector, which
    // leaves pointers from earlier lookups dangling.
    layout.nr = static_cast<int>(_keyboards.size()) + 1;
    _keyboards.push_back(std::move(layout));
    return _keyboards.back().nr;
}

const KeyboardLayout* LayoutRegistry::byNr(int nr) const {
    return findIf(_keyboards, [nr](const KeyboardLayout& l) { return l.nr == nr; });
}

const KeyboardLayout* LayoutRegistry::byId(std::string_view id) const {
    return findIf(_keyboards, [id](const KeyboardLayout& l) { return l.id == id; });
}

std::vector<const KeyboardLayout*> LayoutRegistry::allById(std::string_view id) const {
    std::vector<const KeyboardLayout*> found;
    for (const auto& l : _keyboards) {
        if (l.id == id) found.push_back(&l);
    }
    return found;
}

// Needed where an id is shared: byId would stop at the first such layout, whatever its number.
const KeyboardLayout* LayoutRegistry::byIdAndNr(std::string_view id, int nr) const {
    return findIf(_keyboards, [id, nr](const KeyboardLayout& l) { return l.id == id && l.nr == nr; });
}

const KeyboardLayout* LayoutRegistry::byName(std::string_view name) const {
    return findIf(_keyboards, [name](const KeyboardLayout& l) { return l.name == name; });
}

}  // namespace quillet
