// Properties are not named by text: a mistyped name would move nothing.
#include "foundation/TimeWarp.hpp"
#include "platform/display/Shapes.hpp"

void animate(quillet::TimeWarp& tw, const std::shared_ptr<quillet::RectShape>& rect) {
#ifdef WELL_FORMED
    tw.to(rect, {{&quillet::DisplayObject::y, 10}}, {});
#else
    tw.to(rect, {{"y", 10}}, {});
#endif
}
