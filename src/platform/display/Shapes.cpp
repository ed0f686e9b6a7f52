#include "platform/display/Shapes.hpp"

#include <cmath>

namespace quillet {

Bounds LineShape::screenBounds() const {
    // The line as the rectangle it covers: its length along (dx, dy), its width across.
    const double len = std::hypot(dx, dy);
    if (len == 0) return worldTransform().mapBounds(0, 0, 0, 0);
    const double ux = dx / len, uy = dy / len;
    const double half = strokeWidth / 2;
    const Affine along{ux, uy, -uy, ux, 0, 0};
    return (worldTransform() * along).mapBounds(0, -half, len, half);
}

}  // namespace quillet
