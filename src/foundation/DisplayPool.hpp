#pragma once
#include "platform/display/Group.hpp"

namespace quillet {

class Display;

// The two content layers everything in the list area is drawn into, one inside the other. The
// pooled objects of the list (rows, tiles, icons) live in the inner layer for the whole run; the
// lending pools of their owners only show and hide them.
class DisplayPool {
public:
    explicit DisplayPool(Display& display);

    const GroupPtr _poolHolder;  // moved down by the tools bar
    const GroupPtr _pool;        // moved up to bring an edited row into view
};

}  // namespace quillet
