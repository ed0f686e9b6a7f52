// A tween of a property its target does not have must not build.
#include "foundation/TimeWarp.hpp"
#include "platform/display/Shapes.hpp"

void animate(quillet::TimeWarp& tw, const std::shared_ptr<quillet::RectShape>& rect) {
#ifdef WELL_FORMED
    tw.to(rect, {{&quillet::DisplayObject::alpha, 0}}, {});
#else
    tw.to(rect, {{&quillet::DisplayObject::alhpa, 0}}, {});
#endif
}
