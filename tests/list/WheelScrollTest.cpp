// The wheel and a touchpad move the open list as a finger's drag would: a notch glides over a few
// frames, fine turns follow at once, past either end the list springs back once the turning
// stops, and nothing is ticked or opened on the way. The keyboard and a question hold it still.
#include <cmath>

#include "alert/Alerts.hpp"
#include "list/ListTestSupport.hpp"
#include "list/WheelScroll.hpp"

namespace quillet::testing {
namespace {

struct WheelScroll_ : ListFixture {
    // Turned at the middle of the screen; positive away from the user.
    void wheel(double notches) { h.host->wheel(320, 500, notches); }
    double scroll() { return active().scroll(); }
    // How many of the list's items are ticked: a wheel never ticks one.
    static int ticked(ListNode& list) {
        int n = 0;
        for (const auto& c : list.children()) n += c->isCompleted() ? 1 : 0;
        return n;
    }
    // A long list, flung far past its end and settled back there: that scroll is its end.
    double settleAtEnd() {
        active().fling(-1000);
        h.waitMs(2500);
        return scroll();
    }
    void turnAndWatch() {
        const double before = scroll();
        wheel(-2);
        wheel(-0.5);
        h.frames(30);
        EXPECT_EQ(scroll(), before);
    }
};

TEST_F(WheelScroll_, ANotchGlidesAndATouchpadFollowsAtOnce) {
    struct Case {
        double notches;
        double distance;  // how far the rows go up
        bool atOnce;
    };
    const double notch = WheelScroll::kRowsPerNotch * S();
    const Case cases[] = {
        {-1, notch, false},
        {-2, 2 * notch, false},
        {1, -notch, false},  // back up, and past the top
        {-0.5, 0.5 * kPreciseNotchPixels, true},
        {0.3, -0.3 * kPreciseNotchPixels, true},
    };
    auto list = openNewList(40);
    ASSERT_TRUE(list);
    h.waitMs(800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notches);
        const double before = 4 * notch;
        active().scrollTo(before);
        h.frame();
        wheel(c.notches);
        if (c.atOnce) {
            EXPECT_NEAR(scroll() - before, c.distance, 1e-9);
        } else {
            EXPECT_EQ(scroll(), before);
            h.frame();
            const double first = scroll() - before;
            EXPECT_GT(std::fabs(first), 0.3 * std::fabs(c.distance));  // a glide, not a jump
            EXPECT_LT(std::fabs(first), 0.7 * std::fabs(c.distance));
            h.frames(15);
            EXPECT_NEAR(scroll() - before, c.distance, 1e-6);
        }
        h.waitMs(2000);
        EXPECT_NEAR(scroll() - before, c.distance, 1e-6);  // inside the list it stays
        EXPECT_FALSE(active().isScrolling());
    }
    EXPECT_EQ(lists().active()->node(), list);
    EXPECT_EQ(ticked(*list), 0);
}

// Past either end the rubber band gives less than the wheel asks, holds while the wheel turns,
// and springs back once it stops.
TEST_F(WheelScroll_, BeyondEitherEndTheListSpringsBack) {
    auto list = openNewList(40);
    ASSERT_TRUE(list);
    const double end = settleAtEnd();
    ASSERT_GT(end, 10 * S());
    const double notch = WheelScroll::kRowsPerNotch * S();
    struct Case {
        const char* what;
        double from, notches, rest;
    };
    const Case cases[] = {{"top", 0, 2, 0}, {"end", end, -2, end}};
    const std::size_t sounds = h.soundCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        active().scrollTo(c.from);
        h.frame();
        wheel(c.notches);
        h.frames(4);
        wheel(c.notches / 2);  // still turning: the band holds it out
        h.frames(4);
        const double out = std::fabs(scroll() - c.rest);
        EXPECT_GT(out, 0.5 * notch);
        EXPECT_LT(out, 1.5 * std::fabs(c.notches) * notch);  // the band gives less than asked
        h.waitMs(2000);
        EXPECT_NEAR(scroll(), c.rest, 0.5);
    }
    EXPECT_EQ(lists().active()->node(), list);
    EXPECT_EQ(ticked(*list), 0);
    EXPECT_EQ(h.soundCount(), sounds);  // neither a tick's nor an open's sound
}

// A touchpad's travel on a short list that fits the screen: it moves against the band, and the
// list neither ticks nor opens however many rows pass under the pointer.
TEST_F(WheelScroll_, AShortListOnlyGivesAndComesBack) {
    tapRow("My lists");
    auto myLists = lists().active();
    const std::size_t views = lists().views().size();
    for (int i = 0; i < 20; ++i) {
        wheel(-0.7);
        h.frame();
    }
    EXPECT_GT(scroll(), 0);
    h.waitMs(2000);
    EXPECT_NEAR(scroll(), 0, 0.5);
    EXPECT_EQ(lists().active(), myLists);
    EXPECT_EQ(lists().views().size(), views);
}

TEST_F(WheelScroll_, AQuestionHoldsTheListStill) {
    auto list = openNewList(40);
    ASSERT_TRUE(list);
    active().scrollTo(5 * S());
    h.frame();
    auto asked = h.app->alerts().show("Scroll?", {"Yes", "No"});
    ASSERT_TRUE(asked);
    h.waitMs(500);
    turnAndWatch();
}

// The edited row stays where the keyboard came up.
TEST_F(WheelScroll_, TheKeyboardHoldsTheListStill) {
    auto list = openNewList(40);
    ASSERT_TRUE(list);
    active().scrollTo(5 * S());
    h.frame();
    // Swiped right, a row is edited and the keyboard comes up.
    const double y = rowY("Item 8");
    h.down(1, 320, y);
    h.frame();
    for (int i = 1; i <= 6; ++i) {
        h.move(1, 345 + 2 * S() * i / 6, y);
        h.frame();
    }
    h.up(1, 345 + 2 * S(), y);
    h.waitMs(1000);
    ASSERT_TRUE(h.app->textEntry().isKeyboardUp());
    turnAndWatch();
}

}  // namespace
}  // namespace quillet::testing
