/*
 * Picks the key for a touch in one pass over the candidates, keeping the smallest distance so far
 * and its index in the span.
 */
#include "keyboard/NearestKey.hpp"

#include <cmath>
#include <limits>

namespace quillet {

int nearestKey(std::span<const KeyCandidate> keys, double x, double y) {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyCandidate& k = keys[i];
        if (!k.choosable) continue;
        const KeyRect& r = k.rect;
        double d;
        // Strict comparisons: a point on the edge two keys share is inside neither, so the anchor
        // distances decide.
        if (k.standard && x > r.x && x < r.right() && y > r.y && y < r.bottom())
            d = 0;
        else
            d = std::hypot(x - (r.x + r.width / 2), y + kTouchDrop - r.bottom());
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace quillet
