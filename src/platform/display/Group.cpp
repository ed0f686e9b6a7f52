/*
 * Keeps the child list and each child's back pointer in step, so a child sits in one group at a
 * time. Adding goes through removal from the old parent, and reordering only rotates the list.
 */
#include "platform/display/Group.hpp"

#include <algorithm>

namespace quillet {

Group::~Group() {
    // Children may outlive the group through other shared pointers, so their link to it must be
    // cleared.
    for (auto& c : _children) c->_parent = nullptr;
}

long Group::indexOf(const DisplayObject& child) const {
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == &child) return static_cast<long>(i);
    return -1;
}

void Group::insert(const DisplayObjectPtr& child) {
    insert(_children.size(), child);
}

void Group::insert(std::size_t index, const DisplayObjectPtr& child) {
    if (!child || child.get() == this) return;
    DisplayObjectPtr keep = child;  // the old parent may hold the only other reference
    if (keep->_parent) keep->_parent->remove(*keep);
    // Clamped after the removal, because moving a child within this group shortens the list first:
    // with three children, index 3 becomes 2.
    index = std::min(index, _children.size());
    _children.insert(_children.begin() + static_cast<long>(index), keep);
    keep->_parent = this;
}

void Group::remove(const DisplayObject& child) {
    const long i = indexOf(child);
    if (i < 0) return;
    DisplayObjectPtr keep = _children[static_cast<std::size_t>(i)];
    _children.erase(_children.begin() + i);
    keep->_parent = nullptr;
}

void Group::toFront(const DisplayObject& child) {
    const long i = indexOf(child);
    if (i < 0) return;
    auto it = _children.begin() + i;
    // Rotating from A in A, B, C gives B, C, A; the others keep their order.
    std::rotate(it, it + 1, _children.end());
}

void Group::toBack(const DisplayObject& child) {
    const long i = indexOf(child);
    if (i < 0) return;
    auto it = _children.begin() + i;
    std::rotate(_children.begin(), it, it + 1);
}

Bounds Group::screenBounds() const {
    bool any = false;
    Bounds out;
    for (const auto& c : _children) {
        const Bounds b = c->screenBounds();
        if (!any) {
            out = b;
            any = true;
        } else {
            out.xMin = std::min(out.xMin, b.xMin);
            out.yMin = std::min(out.yMin, b.yMin);
            out.xMax = std::max(out.xMax, b.xMax);
            out.yMax = std::max(out.yMax, b.yMax);
        }
    }
    // A flag is needed because a zero box would wrongly pull the union towards (0, 0).
    if (!any) {
        const Point o = worldTransform().apply({0, 0});
        out = {o.x, o.y, o.x, o.y};
    }
    return out;
}

}  // namespace quillet
