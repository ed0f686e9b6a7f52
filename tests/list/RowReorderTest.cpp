// A row held still lifts and follows the finger through its list, one place at a time, the list
// scrolling near the edges; letting go (or a second finger) lands it in its new slot.
#include <string>
#include <vector>

#include "list/ListTestSupport.hpp"
#include "list/RowReorder.hpp"
#include "list/UndoHistory.hpp"
#include "shell/model/ListNodeJson.hpp"

namespace quillet::testing {
namespace {

// Presses, drags and releases a list row with simulated fingers, then compares node order, scroll,
// sounds and undo steps with what the gesture has to leave behind. A test calls lift, then moveTo
// if it drags, then letGo; they share _y, the height of finger 1, so a move or release carries on
// from where the finger last was. Baselines such as a sound count or a slot are read before the
// part of the gesture they measure, because the drag plays sounds and reorders the node while the
// finger is still down.
struct RowReorder_ : ListFixture {
    RowReorder& reorder() { return h.app->rowReorder(); }
    // Presses the row and holds it still until it lifts.
    void lift(const std::string& text) {
        _y = rowY(text);
        h.down(1, 320, _y);
        h.waitMs(320);
        ASSERT_TRUE(reorder().isReordering(active())) << text;
    }
    // Moves the lifted row to height `y` in `steps` frames, checking the entries every frame.
    void moveTo(double y, int steps = 12) {
        // Fixed before the loop, since _y changes in it: from 400 to 1000 in 12 steps the finger
        // goes 450, 500 and so on up to 1000.
        const double from = _y;
        for (int i = 1; i <= steps; ++i) {
            _y = from + (y - from) * i / steps;
            h.move(1, 320, _y);
            h.frame();
            const auto fault = active().entries().fault(true);
            ASSERT_FALSE(fault) << *fault;
        }
    }
    // The default wait lets the landing finish; a short one returns while the row is still on its
    // way.
    void letGo(double settleMs = 600) {
        h.up(1, 320, _y);
        h.waitMs(settleMs);
    }
    std::vector<std::string> order(ListNode& list) {
        std::vector<std::string> texts;
        for (const auto& c : list.children()) texts.push_back(c->text.value_or(""));
        return texts;
    }
    // Takes a soundCount() read earlier as its start, so sounds from before that point don't
    // count.
    std::vector<double> pitchesOf(std::size_t from, const std::string& name) {
        std::vector<double> pitches;
        for (const auto& r : h.soundsSince(from))
            if (r.name == name) pitches.push_back(r.pitch);
        return pitches;
    }
    // The rows that don't fit, in height, plus the tools offset. With 7 entries, 9 visible rows, a
    // row height of 100 and an offset of 50 this is -150, which becomes 0: a short list has
    // nowhere to scroll.
    double maxScroll() {
        const double n = static_cast<double>(active().entries().size());
        return std::max(0.0, (n - lists().rows) * S() + lists().toolsOffset());
    }
    // Compares addresses, not texts, so items with equal text stay distinct. A node not in the
    // list gives the largest size_t, which matches no slot.
    static std::size_t indexIn(ListNode& list, const ListNode& node) {
        for (std::size_t i = 0; i < list.children().size(); ++i)
            if (list.children()[i].get() == &node) return i;
        return static_cast<std::size_t>(-1);
    }
    ListNodePtr openShopping() {
        tapRow("My lists");
        return openListFromMyLists("Shopping list");
    }
    double _y = 0;
};

TEST_F(RowReorder_, AHoldWithoutAMoveLandsInItsOwnSlotWithTwoSounds) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    const auto before = order(*list);
    const std::size_t steps = h.app->history().undoable();
    const std::size_t sounds = h.soundCount();
    lift("Milk");
    EXPECT_TRUE(lists().functionGraphics()->isVisible);
    // While lifted, the row itself is transparent and the function graphics show in its place;
    // both are back to normal after landing.
    EXPECT_DOUBLE_EQ(row("Milk")->alpha(), 0);
    EXPECT_FALSE(reorder().caramel().empty());
    h.frames(20);
    EXPECT_GT(lists().shadow()->alpha, 0.9);
    EXPECT_NEAR(reorder().caramel().front()->alpha, RowReorder::kCaramelAlpha, 1e-9);
    letGo();
    // Pitch 2 comes from the lift and 3 from the landing, so the count has to be read before lift.
    EXPECT_EQ(pitchesOf(sounds, "move_begin"), (std::vector<double>{2, 3}));
    EXPECT_EQ(order(*list), before);
    EXPECT_EQ(h.app->history().undoable(), steps);  // no move: no step
    EXPECT_FALSE(reorder().isReordering());
    EXPECT_TRUE(active().isActive());
    EXPECT_DOUBLE_EQ(row("Milk")->alpha(), 1);
    EXPECT_FALSE(lists().functionGraphics()->isVisible);
}

TEST_F(RowReorder_, DraggingPastEitherEndLeavesTheRowFirstOrLastAndTellsTheMove) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    const std::size_t n = list->childCount();
    struct Case {
        std::string text;
        double toY;
        std::size_t at;
    };
    for (const auto& c : {Case{"Milk", -200, 0}, Case{"Milk", 3000, n - 1}}) {
        SCOPED_TRACE(c.toY);
        const auto node = row(c.text)->node();
        // Read afresh for both cases, as the second starts from the slot the first left the row
        // in, and before the lift, as dragging already changes the order.
        const std::size_t from = indexIn(*list, *node);
        lift(c.text);
        moveTo(c.toY, 40);
        // The finger rests beyond the edge here, giving the list time to scroll while its limits
        // are checked.
        for (int i = 0; i < 60; ++i) {
            h.frame();
            EXPECT_GE(active().scroll(), 0);
            EXPECT_LE(active().scroll(), maxScroll());
        }
        // The order is in the node before the finger lets go.
        EXPECT_EQ(indexIn(*list, *node), c.at);
        letGo();
        EXPECT_EQ(indexIn(*list, *node), c.at);
        // One step for the undo, from and to where it went.
        const TreeStep& step = *h.app->history().newest();
        EXPECT_EQ(step.kind, StepKind::move);
        EXPECT_EQ(step.list.lock(), list);
        EXPECT_EQ(step.node, node);
        EXPECT_EQ(std::make_pair(step.from, step.to), std::make_pair(from, c.at));
        // The stored form has it there too: before the rest at the top, after them at the end.
        const std::string stored = nodeToJsonText(*list);
        const auto moved = stored.find("\"Milk\""), other = stored.find("\"Cheese\"");
        ASSERT_NE(moved, std::string::npos);
        // One comparison serves both cases: at slot 0 Milk has to come before Cheese, in the last
        // slot after it.
        EXPECT_EQ(moved < other, c.at == 0);
        EXPECT_FALSE(active().entries().fault(true));
    }
}

TEST_F(RowReorder_, TheBottomEdgeScrollsFasterUntilTheFingerReturnsToTheMiddle) {
    auto list = openNewList(60);
    ASSERT_TRUE(list);
    lift("Item 3");
    const double Hs = lists().Hs;
    moveTo(Hs - 10, 10);
    double lastScroll = active().scroll(), lastSpeed = 0;
    for (int i = 0; i < 30; ++i) {
        h.frame();
        // The small tolerance lets rounding pass while a real drop in speed still fails.
        EXPECT_GE(reorder().scrollSpeed(), lastSpeed - 1e-9);
        lastSpeed = reorder().scrollSpeed();
        EXPECT_GE(active().scroll(), lastScroll);
        lastScroll = active().scroll();
    }
    EXPECT_GT(reorder().scrollSpeedMultiplier(), 1.3);
    EXPECT_GT(active().scroll(), 0);

    moveTo(Hs / 2 - 100, 6);
    // The multiplier is back at exactly 1 by now, but the speed is only required to be near 0,
    // hence the tolerances here and below.
    h.frames(40);
    EXPECT_DOUBLE_EQ(reorder().scrollSpeedMultiplier(), 1);
    EXPECT_NEAR(reorder().scrollSpeed(), 0, 0.05);
    const double still = active().scroll();
    h.frames(10);
    EXPECT_NEAR(active().scroll(), still, 0.5);

    // Held at the bottom for long, it never scrolls past the end.
    moveTo(Hs - 5, 4);
    for (int i = 0; i < 900; ++i) {
        h.frame();
        ASSERT_LE(active().scroll(), maxScroll());
        const auto fault = active().entries().fault(true);
        ASSERT_FALSE(fault) << *fault;
    }
    // Staying within the limit is not enough: after the long hold the list has to stand exactly at
    // its end, so that the row can land last.
    EXPECT_DOUBLE_EQ(active().scroll(), maxScroll());
    letGo();
    EXPECT_EQ(list->children().back()->text, "Item 3");
}

TEST_F(RowReorder_, ASecondFingerDropsTheRow) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    lift("Milk");
    moveTo(rowY("Milk") + 2 * S(), 8);
    // Taken with finger 1 still down: the drag has already put the row in its new place, and the
    // drop must keep that order.
    const auto after = order(*list);
    // Read after the lift, so the landing's pitch 3 is the one move_begin expected below.
    const std::size_t sounds = h.soundCount();
    h.down(2, 100, 300);
    h.waitMs(600);
    EXPECT_FALSE(reorder().isReordering());
    EXPECT_EQ(pitchesOf(sounds, "move_begin"), (std::vector<double>{3}));
    EXPECT_EQ(order(*list), after);
    EXPECT_TRUE(reorder().caramel().empty());
    h.up(2, 100, 300);
    // Finger 1 comes up after the row has landed; this late release must neither start another
    // reorder nor leave the list inactive.
    h.up(1, 320, _y);
    h.waitMs(300);
    EXPECT_TRUE(active().isActive());
    EXPECT_FALSE(reorder().isReordering());
}

TEST_F(RowReorder_, ItsCallbacksOutliveTheApplication) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    lift("Milk");
    moveTo(rowY("Milk") - S(), 4);
    letGo(50);  // landing
    h.dropApp();
    // Getting here is the check: the application went away in the middle of a landing and the test
    // still runs.
    SUCCEED();
}

}  // namespace
}  // namespace quillet::testing
