#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObject.hpp"

namespace quillet {

// A container drawing its children back to front: child 0 is the rearmost.
// A group's position is its origin; it has no box of its own.
class Group : public DisplayObject {
public:
    Group() : DisplayObject(Kind::Group) {}
    ~Group() override;

    // Adds (or moves) the child to the front. A child of another group is taken from it first.
    void insert(const DisplayObjectPtr& child);
    // Adds (or moves) the child so that it ends at index `index` (clamped), 0 being the rearmost.
    void insert(std::size_t index, const DisplayObjectPtr& child);
    void remove(const DisplayObject& child);
    using DisplayObject::toBack;
    using DisplayObject::toFront;
    void toFront(const DisplayObject& child);
    void toBack(const DisplayObject& child);

    std::size_t childCount() const { return _children.size(); }
    const DisplayObjectPtr& child(std::size_t i) const { return _children[i]; }
    const std::vector<DisplayObjectPtr>& children() const { return _children; }
    // Index of the child, or -1.
    long indexOf(const DisplayObject& child) const;

    // Union of the children's bounds (shown or not); an empty group gives its origin.
    Bounds screenBounds() const override;

    // The children are drawn only inside `box`, in the group's own space (a text field's window
    // onto a longer text); none draws them wherever they are. A clip inside a clipped group is
    // held inside the outer one too.
    void clipTo(std::optional<Bounds> box) { _clip = box; }
    const std::optional<Bounds>& clip() const { return _clip; }

protected:
    Point boxOrigin() const override { return {0, 0}; }

private:
    std::vector<DisplayObjectPtr> _children;
    std::optional<Bounds> _clip;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace quillet
