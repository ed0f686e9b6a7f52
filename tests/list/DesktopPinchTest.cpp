#include <gtest/gtest.h>

#include <vector>

#include "list/ListTestSupport.hpp"
#include "platform/input/DesktopTouchMapper.hpp"

namespace quillet::testing {
namespace {

using DesktopPinch = ListFixture;

// The mouse's pretend pinch, through the whole application: dragging up twice as far as the
// fingers would need to meet closes the list, and it stays closed on release.
TEST_F(DesktopPinch, DraggingPastTheMeetingPointKeepsTheListClosed) {
    tapRow("My lists");
    tapRow("Shopping list");
    auto shopping = lists().active();
    ASSERT_EQ(shopping->node()->text, "Shopping list");
    auto myLists = shopping->parentView();

    const double H = h.platform->system.info().screenHeight;
    DesktopTouchMapper mapper(h.platform->system.info().screenWidth, static_cast<int>(H));
    std::vector<TouchEvent> out;
    auto deliver = [&] {
        for (const TouchEvent& t : out) h.platform->input.dispatchTouch(t);
        out.clear();
    };
    const double x = 320, y0 = 568;
    const double meeting = H / 8;  // fingers a quarter screen apart meet this far up
    mapper.buttonDown(0, DesktopTouchMapper::Button::Left, x, y0, true, h.platform->clock.now(), out);
    deliver();
    const int steps = 30;
    for (int i = 1; i <= steps; ++i) {
        h.frame();
        mapper.pointerMoved(0, x, y0 - 2 * meeting * i / steps, h.platform->clock.now(), out);
        deliver();
    }
    mapper.buttonUp(0, DesktopTouchMapper::Button::Left, x, y0 - 2 * meeting, h.platform->clock.now(), out);
    deliver();
    h.waitMs(800);
    EXPECT_EQ(lists().active(), myLists);
    EXPECT_EQ(std::find(lists().views().begin(), lists().views().end(), shopping), lists().views().end());
}

}  // namespace
}  // namespace quillet::testing
