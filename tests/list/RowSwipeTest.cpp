// A row swiped sideways: it follows the finger with a resistance beyond one row, to the left it is
// removed (a list with items only after a yes), to the right it is edited, and short it springs back.
// Swiped right and then moved more than a row up or down, it is duplicated.
#include <cmath>
#include <set>

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "graphics/EditDuplicateIcon.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "keyboard/entry/KeyBoard.hpp"
#include "list/ListTestSupport.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/RowSwipe.hpp"
#include "list/UndoHistory.hpp"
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
    // Then, still holding, moves the finger `dy` up or down from where the swipe ran.
    void moveVertically(double dy) {
        const double from = _lastY;
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            h.move(1, _lastX, from + dy * i / steps);
            h.frame();
        }
        _lastY = from + dy;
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
    // Swipes the row right past a row and then up by one and a half rows: a duplicate.
    void duplicate(const std::string& text, double settleMs = 1000) {
        swipeAndHold(text, 2 * S());
        moveVertically(-1.5 * S());
        lift(settleMs);
    }
    bool ghostShown() { return lists().functionGraphics2()->isVisible; }
    int iconState() { return h.app->rowSwipe().editIcon().state(); }
    std::size_t indexOf(ListNode& list, const ListNodePtr& node) {
        const auto& kids = list.children();
        return static_cast<std::size_t>(std::find(kids.begin(), kids.end(), node) - kids.begin());
    }
    // Every id in the trees, counted once per node that carries it.
    void collectIds(const ListNode& node, std::multiset<NodeId>& ids) {
        if (node.id) ids.insert(*node.id);
        if (node.data)
            for (const auto& c : *node.data) collectIds(*c, ids);
    }
    // Every id of the copy, and of each node under it, is carried by that node alone.
    bool hasOwnIds(const ListNode& copy) {
        std::multiset<NodeId> all, own;
        for (const auto& l : h.app->listData()) collectIds(*l, all);
        collectIds(copy, own);
        if (own.empty()) return false;
        for (const auto& id : own)
            if (all.count(id) != 1) return false;
        return true;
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

// The clank says the rows below closed up: removing the last row plays none.
TEST_F(RowSwipe_, RemovingTheLastRowPlaysNoClank) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    const std::size_t sounds = h.soundCount();
    swipe("Light bulbs", -2 * S());
    EXPECT_FALSE(holds(*list, "Light bulbs"));
    EXPECT_TRUE(played(sounds, "remove", 1));
    EXPECT_FALSE(played(sounds, "item_clank", 6));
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

// Both icons begin every swipe half grown and half seen, whatever the swipe before did with them.
TEST_F(RowSwipe_, IconsBeginEverySwipeAtHalfSize) {
    openShopping();
    const auto expectHalf = [&](const char* when) {
        for (const auto& icon :
             {std::static_pointer_cast<DisplayObject>(lists().removeIcon()),
              std::static_pointer_cast<DisplayObject>(h.app->rowSwipe().editIcon().group)}) {
            EXPECT_TRUE(icon->isVisible) << when;
            EXPECT_DOUBLE_EQ(icon->xScale, 0.5) << when;
            EXPECT_DOUBLE_EQ(icon->alpha, 0.5) << when;
        }
    };
    swipeAndHold("Bread", 0.6 * S());
    expectHalf("first swipe");
    lift();
    // The edit icon pops to full size, then the finger comes back and it shrinks again.
    swipeAndHold("Bread", 1.4 * S());
    h.waitMs(300);
    EXPECT_DOUBLE_EQ(h.app->rowSwipe().editIcon().group->xScale, 1);
    h.move(1, 320 + 25 + 0.4 * S(), _lastY);
    h.waitMs(300);
    expectHalf("popped and back");
    h.up(1, 320 + 25 + 0.4 * S(), _lastY);
    h.waitMs(1000);
    swipeAndHold("Bread", -0.6 * S());
    expectHalf("the next swipe");
    lift();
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
    // The cursor stands at the end of the text, which sprang back from the swipe as it came.
    const auto& marker = h.app->keyboard().cursor()._marker;
    ASSERT_TRUE(marker);
    const Bounds drawn = row("Eggs")->drawnText()->screenBounds();
    EXPECT_NEAR(marker->x, drawn.xMax + 2, 1);
    h.type(" 6");
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    EXPECT_TRUE(holds(*list, "Eggs 6"));
    EXPECT_EQ(list->childCount(), 7u);
    EXPECT_DOUBLE_EQ(row("Eggs 6")->x(), 0);
}

TEST_F(RowSwipe_, MovingARowUpOrDownAfterTheEditIconPoppedArmsTheDuplicate) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    swipeAndHold("Bread", 2 * S());
    EXPECT_EQ(iconState(), 0);
    EXPECT_FALSE(ghostShown());
    // Steps from where the edit icon popped: up to a row either way stays an edit.
    const struct {
        double dy;
        int state;
    } steps[] = {{-0.8 * S(), 0}, {-0.4 * S(), 1}, {0.6 * S(), 0}, {1.8 * S(), 1}, {-1.3 * S(), 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dy);
        moveVertically(step.dy);
        EXPECT_EQ(iconState(), step.state);
        EXPECT_EQ(ghostShown(), step.state == 1);
    }
    lift();  // an edit after all
    EXPECT_TRUE(h.app->textEntry().isKeyboardUp());
    EXPECT_EQ(list->childCount(), 7u);
}

TEST_F(RowSwipe_, ADuplicateArmedThenSwipedBackBelowARowDoesNothing) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    swipeAndHold("Bread", 2 * S());
    moveVertically(1.5 * S());
    ASSERT_EQ(iconState(), 1);
    const double x = _lastX;
    for (int i = 1; i <= 4; ++i) {
        h.move(1, x - 1.6 * S() * i / 4, _lastY);
        h.frame();
    }
    _lastX = x - 1.6 * S();
    EXPECT_EQ(iconState(), 0);
    EXPECT_FALSE(ghostShown());
    lift();
    EXPECT_EQ(list->childCount(), 7u);
    EXPECT_FALSE(h.app->textEntry().isKeyboardUp());
    EXPECT_DOUBLE_EQ(row("Bread")->x(), 0);
}

TEST_F(RowSwipe_, ADuplicatedItemGetsACopyAboveItWithItsOwnIdsAndTimer) {
    auto list = openShopping();
    ASSERT_TRUE(list);
    auto milk = row("Milk");
    ASSERT_TRUE(milk);
    const ListNodePtr source = milk->node();
    ASSERT_TRUE(active().tick(*milk, true));
    h.waitMs(1000);
    ASSERT_TRUE(source->isCompleted());
    ASSERT_TRUE(source->id);
    h.app->monoTimer().addTimer(*source->id, 90, *source);
    const std::int64_t completedBefore = list->completed.value_or(0);
    const std::size_t at = indexOf(*list, source);
    const std::size_t steps = h.app->history().undoable();

    duplicate("Milk", 300);  // mid-way: the ghost drops below the row
    EXPECT_TRUE(ghostShown());
    EXPECT_FALSE(active().isActive());
    EXPECT_EQ(list->childCount(), 7u);
    h.waitMs(1000);

    ASSERT_EQ(list->childCount(), 8u);
    EXPECT_EQ(indexOf(*list, source), at + 1);  // the copy above, the duplicated node below
    const ListNodePtr copy = list->children()[at];
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->text, "Milk");
    EXPECT_EQ(copy->type, source->type);
    EXPECT_EQ(copy->color, source->color);
    EXPECT_EQ(copy->completed, source->completed);
    EXPECT_EQ(copy->completedDate, source->completedDate);
    EXPECT_EQ(copy->timer, source->timer);
    EXPECT_EQ(list->completed.value_or(0), completedBefore + 1);  // counted once
    ASSERT_TRUE(copy->id);
    EXPECT_NE(copy->id, source->id);
    EXPECT_TRUE(hasOwnIds(*copy));
    const auto& timers = h.app->monoTimer().timers();
    ASSERT_TRUE(timers.count(*copy->id));
    ASSERT_TRUE(timers.count(*source->id));
    EXPECT_EQ(timers.at(*copy->id).finishDate, timers.at(*source->id).finishDate);
    EXPECT_EQ(timers.at(*copy->id).text, "Milk");

    // One step for the undo: the copy, where it went.
    ASSERT_EQ(h.app->history().undoable(), steps + 1);
    const TreeStep& step = *h.app->history().newest();
    EXPECT_EQ(step.kind, StepKind::duplicate);
    EXPECT_EQ(step.list.lock(), list);
    EXPECT_EQ(step.to, at);
    EXPECT_EQ(step.node, copy);
    EXPECT_TRUE(active().isActive());
    EXPECT_FALSE(active().isAnimating());
    EXPECT_FALSE(ghostShown());
    EXPECT_FALSE(h.app->textEntry().isKeyboardUp());
    ASSERT_TRUE(row("Milk"));
    EXPECT_DOUBLE_EQ(row("Milk")->x(), 0);
}

TEST_F(RowSwipe_, ADuplicatedListCopiesItsItemsWithFreshIds) {
    tapRow("My lists");
    auto shopping = row("Shopping list");
    ASSERT_TRUE(shopping);
    const ListNodePtr source = shopping->node();
    const std::size_t lists = h.app->listData().size();
    duplicate("Shopping list");
    ASSERT_EQ(h.app->listData().size(), lists + 1);
    const std::size_t at = indexOf(*active().node(), source);
    ASSERT_GT(at, 0u);
    const ListNodePtr copy = active().node()->children()[at - 1];
    EXPECT_EQ(copy->text, "Shopping list");
    ASSERT_EQ(copy->childCount(), source->childCount());
    for (std::size_t i = 0; i < copy->childCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(copy->children()[i], source->children()[i]);
        EXPECT_EQ(copy->children()[i]->text, source->children()[i]->text);
        EXPECT_EQ(copy->children()[i]->completed, source->children()[i]->completed);
    }
    EXPECT_TRUE(hasOwnIds(*copy));
    EXPECT_FALSE(h.app->alerts().instance());
    EXPECT_TRUE(active().isActive());
}

}  // namespace
}  // namespace quillet::testing
