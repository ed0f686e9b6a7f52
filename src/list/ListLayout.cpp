/*
 * Keeps the row geometry given at construction but reads the offsets and the bar's share afresh on
 * each call, through references, so the layers and surroundings must outlive the layout.
 */
#include "list/ListLayout.hpp"

#include "foundation/DisplayPool.hpp"
#include "list/ListSurroundings.hpp"

namespace quillet {

ListLayout::ListLayout(int rows, double size, double screenWidth, double usableHeight,
                       const DisplayPool& layers, const ListSurroundings& surroundings)
    : rows(rows),
      size(size),
      W(screenWidth),
      Hs(usableHeight),
      _layers(layers),
      _surroundings(surroundings) {}

double ListLayout::toolsOffset() const {
    return _layers._poolHolder->y;
}

double ListLayout::editOffset() const {
    return _layers._pool->y;
}

double ListLayout::totalShare() const {
    return _surroundings.totalBarShare();
}

}  // namespace quillet
