#include "platform/display/DisplayObject.hpp"

#include "platform/display/Group.hpp"

namespace quillet {

void DisplayObject::removeSelf() {
    if (parent_) parent_->remove(*this);
}

void DisplayObject::toFront() {
    if (parent_) parent_->toFront(*this);
}

void DisplayObject::toBack() {
    if (parent_) parent_->toBack(*this);
}

void DisplayObject::movePivotKeepingPlace(Pivot rp) {
    const int i = static_cast<int>(rp);
    const double ax = (i % 3) * 0.5, ay = (i / 3) * 0.5;
    // The new pivot's place in the parent becomes the position, so nothing moves.
    const Point p = localTransform().apply({ax * width(), ay * height()});
    pivotX = ax;
    pivotY = ay;
    x = p.x;
    y = p.y;
}

Affine DisplayObject::localTransform() const {
    const Point o = boxOrigin();
    return Affine::translation(x, y) * Affine::rotation(rotation) * Affine::scaling(xScale, yScale) *
           Affine::translation(o.x, o.y);
}

Affine DisplayObject::worldTransform() const {
    Affine m = localTransform();
    for (const Group* g = parent_; g; g = g->parent_) m = g->localTransform() * m;
    return m;
}

Bounds DisplayObject::screenBounds() const {
    return worldTransform().mapBounds(0, 0, width(), height());
}

double DisplayObject::worldAlpha() const {
    double a = 1;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->isVisible) return 0;
        a *= o->alpha;
    }
    return a;
}

bool DisplayObject::isShownUnder(const DisplayObject& root) const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->isVisible) return false;
        if (o == &root) return true;
    }
    return false;
}

}  // namespace quillet
