// A row swiped sideways: it follows the finger with a resistance beyond one row, to the left it is
// removed (a list with items only after a yes), to the right it is edited, and short it springs back.
#include <cmath>

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "keyboard/entry/KeyBoard.hpp"
#include "list/ListTestSupport.hpp"
#include "list/RowSwipe.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet::testing {
namespace {

struct RowSwipe_ : ListFixture {
    // Presses the row, crosses the swipe threshold, then moves `dx` further and holds there.
    void swipeAndHold(const std::string& text, double dx) {
        const double y = rowY(text);
        h.down(1, 320, y);
        h.frame();
        const double start = dx < 0 ? 320 - 25 : 320 + 25;
        h.move(1, start, y);
        h.frame();
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            h.move(1, start + dx * i / steps, y);
            h.frame();
        }
        _lastX = start + dx;
        _lastY = y;
    }
    void lift(double settleMs = 1000) {
        h.up(1, _lastX, _lastY);
        h.waitMs(settleMs);
    }
    void swipe(const std::string& text, double dx, double settleMs = 1000) {
        swipeAndHold(text, dx);
        lift(settleMs);
    }
    bool holds(ListNode& list, const std::string& text) {
        for (const auto& c : list.children())
            if (c->text == text) return true;
        return false;
    }
    bool played(std::size_t from, const std::string& name, double pitch) {
        for (const auto& r : h.soundsSince(from))
            if (r.name == name && r.pitch == pitch) return true;
        return false;
    }
    ListNodePtr openShopping() {
        tapRow("My lists");
        return openListFromMyLists("Shopping list");
    }
    double _lastX = 0, _lastY = 0;
};

TEST(RowSwipeResistance, FollowsTheFingerUpToARowThenLags) {
    const double S = 100;
    EXPECT_DOUBLE_EQ(RowSwipe::resisted(60, S), 60);
    EXPECT_DOUBLE_EQ(RowSwipe::resisted(-100, S), -100);
    EXPECT_DOUBLE_EQ(RowSwipe::resisted(300, S), 100 + std::pow(200, 0.7));
    EXPECT_DOUBLE_EQ(RowSwipe::resisted(-300, S), -100 - std::pow(200, 0.7));
}

TEST_F(RowSwipe_, ASwipeLeftPastARowRemovesTheItemAndItsTimer) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    auto eggs = row("Eggs");
    ASSERT_TRUE(eggs);
    eggs->node()->id = std::int64_t{4242};
    h.app->monoTimer().addTimer(*eggs->node()->id, 60, *eggs->node());
    const std::size_t before = list->childCount();
    const std::size_t sounds = h.soundCount();

    swipeAndHold("Eggs", -2 * S());
    EXPECT_DOUBLE_EQ(eggs->x(), RowSwipe::resisted(-2 * S(), S()));
    EXPECT_TRUE(played(sounds, "remove_small", 2));  // the remove icon popped
    lift();

    EXPECT_FALSE(holds(*list, "Eggs"));
    EXPECT_EQ(list->childCount(), before - 1);
    EXPECT_EQ(active().entries().size(), before - 1);
    EXPECT_FALSE(h.app->monoTimer().timers().count(NodeId{std::int64_t{4242}}));
    EXPECT_FALSE(row("Eggs"));
    EXPECT_TRUE(played(sounds, "remove", 1));
    EXPECT_TRUE(played(sounds, "item_clank", 6));  // not the last item
    EXPECT_FALSE(h.app->alerts().instance());      // an item goes without a question
    EXPECT_FALSE(lists().removeIcon()->isVisible);
    EXPECT_TRUE(active().isActive());
}

TEST_F(RowSwipe_, AShortSwipeSpringsBackEitherWay) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    for (const double dx : {-0.6 * S(), 0.6 * S()}) {
        SCOPED_TRACE(dx);
        const std::size_t sounds = h.soundCount();
        swipeAndHold("Bread", dx);
        EXPECT_DOUBLE_EQ(row("Bread")->x(), dx);
        lift();
        EXPECT_DOUBLE_EQ(row("Bread")->x(), 0);
        EXPECT_TRUE(holds(*list, "Bread"));
        EXPECT_FALSE(h.app->textEntry().isKeyboardUp());
        EXPECT_FALSE(played(sounds, "remove_small", 2));  // no icon popped
        EXPECT_FALSE(lists().removeIcon()->isVisible);
    }
    EXPECT_EQ(list->childCount(), 7u);
}

TEST_F(RowSwipe_, AListThatHoldsItemsGoesOnlyAfterAYes) {
    tapRow("My lists");
    ASSERT_TRUE(row("Shopping list"));
    swipe("Shopping list", -2 * S());
    auto asked = h.app->alerts().instance();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, "The list contains 7 items. Do you want to delete this list?");
    h.app->alerts().cancel();  // "No"
    h.waitMs(800);
    ASSERT_TRUE(row("Shopping list"));
    EXPECT_DOUBLE_EQ(row("Shopping list")->x(), 0);
    EXPECT_EQ(h.app->listData().size(), 4u);
    EXPECT_FALSE(lists().handOvers().isRemoving(active()));

    swipe("Shopping list", -2 * S());
    asked = h.app->alerts().instance();
    ASSERT_TRUE(asked);
    asked->dismiss(1);  // "Yes"
    h.waitMs(1200);
    EXPECT_EQ(h.app->listData().size(), 3u);
    EXPECT_FALSE(row("Shopping list"));
    EXPECT_TRUE(active().isActive());
}

TEST_F(RowSwipe_, ASwipeRightHandsTheRowToTheTextEntry) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    const std::size_t sounds = h.soundCount();
    swipe("Eggs", 2 * S());
    EXPECT_TRUE(played(sounds, "remove_small", 2));  // the edit icon popped
    EXPECT_TRUE(h.app->textEntry().isKeyboardUp());
    h.type(" 6");
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    EXPECT_TRUE(holds(*list, "Eggs 6"));
    EXPECT_EQ(list->childCount(), 7u);
    EXPECT_DOUBLE_EQ(row("Eggs 6")->x(), 0);
}

}  // namespace
}  // namespace quillet::testing
