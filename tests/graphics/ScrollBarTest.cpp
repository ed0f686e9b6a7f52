/*
 * Runs a scroll bar on a hand-stepped clock, so its fades can be checked at exact moments without
 * waiting. The fixture hands the bar a callback that reads T, and a test sets T before setValue to
 * push the bar down. Placement is compared as geometry, while the fade tests read the group's
 * alpha together with the number of tweens still running.
 */
#include "graphics/ScrollBar.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "foundation/TimeWarp.hpp"
#include "platform/display/Display.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"

namespace quillet {
namespace {

constexpr double W = 640, Hc = 1136;
constexpr double kThumb = Hc / 6;

class ScrollBarTest : public ::testing::Test {
protected:
    ScrollBarTest() { warp.init(frames); }

    // The clock moves before the tick, so whatever runs on that tick sees the new time.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.advance(FrameTicker::kFrameMs);
            frames.tick();
        }
    }

    Clock clock;
    FrameTicker frames;
    TimeWarp warp{clock};
    Display display{static_cast<int>(W), static_cast<int>(Hc), nullptr, "."};
    double T = 0;
    // Declared last because it uses the members above; the callback reads T when called, so later
    // changes to T count.
    ScrollBar bar{display, warp, display.stage(), W, Hc, [this] { return T; }};
};

TEST_F(ScrollBarTest, StartsTransparentAtTheRightEdge) {
    EXPECT_EQ(bar.group->parent(), display.stage().get());
    EXPECT_DOUBLE_EQ(bar.group->alpha, 0);
    EXPECT_FALSE(bar.visible());
    const double w = W / 30;
    for (const RectShapePtr& r : {bar.track, bar.thumb}) {
        const Bounds b = r->screenBounds();
        // With W = 640 the bar is 21.33 wide and starts at 619.67, so its right edge lies at 641,
        // one unit past the screen.
        EXPECT_NEAR(b.xMin, W - w + 1, 1e-9);
        EXPECT_NEAR(b.width(), w, 1e-9);
        EXPECT_DOUBLE_EQ(b.yMin, 0);
    }
    EXPECT_DOUBLE_EQ(bar.track->height(), Hc);
    EXPECT_DOUBLE_EQ(bar.thumb->height(), kThumb);
    EXPECT_DOUBLE_EQ(bar.track->alpha, 40.0 / 255);
    EXPECT_DOUBLE_EQ(bar.thumb->alpha, 70.0 / 255);
}

struct ValueCase {
    double v, T;
    double thumbY;  // the thumb's top within the group
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << "value " << c.v << ", tools offset " << c.T;
}

class ScrollBarValue : public ScrollBarTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ScrollBarValue, PlacesTheThumbWithinItsTravelBelowTheToolsBar) {
    const ValueCase& c = GetParam();
    T = c.T;
    bar.setValue(c.v);
    EXPECT_DOUBLE_EQ(bar.thumb->y, c.thumbY);
    EXPECT_DOUBLE_EQ(bar.group->y, c.T);
    EXPECT_DOUBLE_EQ(bar.thumb->screenBounds().yMin, c.T + c.thumbY);
}

// Values are clamped to 0..1 and the offset shortens the travel: 0.25 with offset 142 gives (1136
// - 189.33 - 142) / 4 = 201.17 within the group.
INSTANTIATE_TEST_SUITE_P(Values, ScrollBarValue,
                         ::testing::Values(ValueCase{0, 0, 0}, ValueCase{-0.5, 0, 0},
                                           ValueCase{0.5, 0, (Hc - kThumb) / 2}, ValueCase{1, 0, Hc - kThumb},
                                           ValueCase{3, 0, Hc - kThumb}, ValueCase{-2, 142, 0},
                                           ValueCase{0.25, 142, (Hc - kThumb - 142) / 4},
                                           ValueCase{1.5, 142, Hc - kThumb - 142}));

TEST_F(ScrollBarTest, ShowFadesInOnceAndAgainDoesNotRestart) {
    bar.show();
    EXPECT_TRUE(bar.visible());
    frame(6);  // 100 ms of 200
    const double half = bar.group->alpha;
    EXPECT_GT(half, 0.3);
    EXPECT_LT(half, 0.7);
    bar.show();
    // Thirteen frames since the first show make about 217 ms, just past the fade's 200.
    frame(7);  // a restarted fade would stand near its middle now
    EXPECT_DOUBLE_EQ(bar.group->alpha, 1);
    EXPECT_EQ(warp.count(), 0u);
}

TEST_F(ScrollBarTest, HideFadesOutFromWhereverTheFadeInStands) {
    bar.hide();  // hidden already: nothing starts
    EXPECT_EQ(warp.count(), 0u);
    frame(3);
    EXPECT_DOUBLE_EQ(bar.group->alpha, 0);

    bar.show();
    frame(6);
    const double shown = bar.group->alpha;
    bar.hide();
    EXPECT_FALSE(bar.visible());
    EXPECT_EQ(warp.count(), 1u);  // the fade-in was stopped
    frame(1);
    EXPECT_LT(bar.group->alpha, shown);
    frame(12);
    EXPECT_DOUBLE_EQ(bar.group->alpha, 0);
    bar.hide();
    EXPECT_EQ(warp.count(), 0u);
}

TEST_F(ScrollBarTest, LeavesTheScreenWithItsOwner) {
    auto other = std::make_unique<ScrollBar>(display, warp, display.stage(), W, Hc, [] { return 0.0; });
    other->show();
    EXPECT_EQ(display.stage()->childCount(), 2u);
    other.reset();
    EXPECT_EQ(display.stage()->childCount(), 1u);
    // Only 50 ms pass, too few for the fade to finish, so a count of zero means it was dropped.
    frame(3);  // its fade has no target left
    EXPECT_EQ(warp.count(), 0u);
}

}  // namespace
}  // namespace quillet
