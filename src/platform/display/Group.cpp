#include "platform/display/Group.hpp"

#include <algorithm>

namespace quillet {

Group::~Group() {
    for (auto& c : children_) c->parent_ = nullptr;
}

long Group::indexOf(const DisplayObject& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &child) return static_cast<long>(i);
    return -1;
}

void Group::insert(const DisplayObjectPtr& child) {
    insert(children_.size(), child);
}

void Group::insert(std::size_t index, const DisplayObjectPtr& child) {
    if (!child || child.get() == this) return;
    DisplayObjectPtr keep = child;  // the old parent may hold the only other reference
    if (keep->parent_) keep->parent_->remove(*keep);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), keep);
    keep->parent_ = this;
}

void Group::remove(const DisplayObject& child) {
    const long i = indexOf(child);
    if (i < 0) return;
    DisplayObjectPtr keep = children_[static_cast<std::size_t>(i)];
    children_.erase(children_.begin() + i);
    keep->parent_ = nullptr;
}

void Group::toFront(const DisplayObject& child) {
    const long i = indexOf(child);
    if (i < 0) return;
    auto it = children_.begin() + i;
    std::rotate(it, it + 1, children_.end());
}

void Group::toBack(const DisplayObject& child) {
    const long i = indexOf(child);
    if (i < 0) return;
    auto it = children_.begin() + i;
    std::rotate(children_.begin(), it, it + 1);
}

Bounds Group::screenBounds() const {
    bool any = false;
    Bounds out;
    for (const auto& c : children_) {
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
    if (!any) {
        const Point o = worldTransform().apply({0, 0});
        out = {o.x, o.y, o.x, o.y};
    }
    return out;
}

}  // namespace quillet
