// A property of another type than the target (a colour channel on a shape) must not build.
#include "foundation/TimeWarp.hpp"
#include "platform/display/Color.hpp"
#include "platform/display/Shapes.hpp"

void animate(quillet::TimeWarp& tw, const std::shared_ptr<quillet::RectShape>& rect) {
#ifdef WELL_FORMED
    tw.to(rect, {{&quillet::RectShape::cornerRadius, 4}}, {});
#else
    tw.to(rect, {{&quillet::Color::r, 0}}, {});
#endif
}
