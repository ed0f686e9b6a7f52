/*
 * Places each object through its chain of parents and works out how opaque it ends up and whether
 * it shows. localTransform is the common step: worldTransform multiplies it up the parent chain,
 * while drawnUnder applies it one level down from the parent's result.
 */
#include "platform/display/DisplayObject.hpp"

#include <algorithm>

#include "platform/display/Group.hpp"

namespace quillet {

void DisplayObject::removeSelf() {
    if (_parent) _parent->remove(*this);
}

void DisplayObject::toFront() {
    if (_parent) _parent->toFront(*this);
}

void DisplayObject::toBack() {
    if (_parent) _parent->toBack(*this);
}

void DisplayObject::movePivotKeepingPlace(Pivot rp) {
    const int i = static_cast<int>(rp);
    // Pivot values run row by row, three to a row: BottomCenter is 7, so 7 % 3 = 1 gives 0.5
    // across and 7 / 3 = 2 gives 1 down.
    const double ax = (i % 3) * 0.5, ay = (i / 3) * 0.5;
    // The new pivot's place in the parent becomes the position, so nothing moves.
    const Point p = localTransform().apply({ax * width(), ay * height()});
    // p had to be computed with the old pivot, since localTransform depends on these two fields.
    pivotX = ax;
    pivotY = ay;
    x = p.x;
    y = p.y;
}

std::optional<DisplayObject::Drawn> DisplayObject::drawnUnder(const Drawn& parent) const {
    if (!isVisible) return std::nullopt;
    const double a = parent.alpha * std::clamp(alpha, 0.0, 1.0);
    if (!(a > 0)) return std::nullopt;
    return Drawn{parent.transform * localTransform(), a, parent.additive || blendMode == BlendMode::Add};
}

Affine DisplayObject::localTransform() const {
    const Point o = boxOrigin();
    // Read from right to left: the box is shifted by its origin offset, then scaled, rotated and
    // moved to (x, y).
    return Affine::translation(x, y) * Affine::rotation(rotation) * Affine::scaling(xScale, yScale) *
           Affine::translation(o.x, o.y);
}

Affine DisplayObject::worldTransform() const {
    Affine m = localTransform();
    for (const Group* g = _parent; g; g = g->_parent) m = g->localTransform() * m;
    return m;
}

Bounds DisplayObject::screenBounds() const {
    return worldTransform().mapBounds(0, 0, width(), height());
}

double DisplayObject::worldAlpha() const {
    double a = 1;
    for (const DisplayObject* o = this; o; o = o->_parent) {
        if (!o->isVisible) return 0;
        a *= o->alpha;
    }
    return a;
}

bool DisplayObject::isShownUnder(const DisplayObject& root) const {
    for (const DisplayObject* o = this; o; o = o->_parent) {
        if (!o->isVisible) return false;
        if (o == &root) return true;
    }
    return false;
}

}  // namespace quillet
