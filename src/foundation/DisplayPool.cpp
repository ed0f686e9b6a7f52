/*
 * Builds the outer group first, because the inner one is made inside it.
 */
#include "foundation/DisplayPool.hpp"

#include "platform/display/Display.hpp"

namespace quillet {

DisplayPool::DisplayPool(Display& display)
    : _poolHolder(display.makeGroup()), _pool(display.makeGroup(_poolHolder)) {
    _poolHolder->name = "poolHolder";
    _pool->name = "pool";
}

}  // namespace quillet
