// Undo and redo on the lists: Ctrl+Z takes back removals (an item, or a list with its children,
// counters and reminders), edits of a text or colour, new items and ticks, newest first, into
// the list they happened in even when it has been closed since; Ctrl+Shift+Z and Ctrl+Y do them
// again. Undoing everything of a run gives back the stored lists byte for byte.
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "keyboard/entry/KeyBoard.hpp"
#include "list/ListSorter.hpp"
#include "list/ListTestSupport.hpp"
#include "list/UndoControl.hpp"
#include "list/UndoHistory.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet::testing {
namespace {

struct Undo_ : ListFixture {
    // Sideways by `dx`, then `dy` up or down (a duplicate, after a swipe to the right).
    void swipe(const std::string& text, double dx, double dy = 0) {
        const double y = rowY(text);
        h.down(1, 320, y);
        h.frame();
        const double start = dx < 0 ? 320 - 25 : 320 + 25;
        for (int i = 0; i <= 6; ++i) {
            h.move(1, start + dx * i / 6, y);
            h.frame();
        }
        for (int i = 1; i <= 4 && dy != 0; ++i) {
            h.move(1, start + dx, y + dy * i / 4);
            h.frame();
        }
        h.up(1, start + dx, y + dy);
        h.waitMs(1000);
    }
    // Held until it lifts, carried to height `toY`, let go.
    void carry(const std::string& text, double toY) {
        const double y = rowY(text);
        h.down(1, 320, y);
        h.waitMs(320);
        for (int i = 1; i <= 12; ++i) {
            h.move(1, 320, y + (toY - y) * i / 12);
            h.frame();
        }
        h.up(1, 320, toY);
        h.waitMs(800);
    }
    void undo() {
        h.key(DesktopKey::Z);
        h.waitMs(600);
    }
    void redo(bool byY = false) {
        if (byY)
            h.key(DesktopKey::Y);
        else
            h.key(DesktopKey::Z, true);
        h.waitMs(600);
    }
    std::vector<std::string> texts(ListNode& list) {
        std::vector<std::string> out;
        for (const auto& c : list.children()) out.push_back(c->text.value_or(""));
        return out;
    }
    std::string stored() { return toJsonText(nodesToJson(h.app->listData())); }
    UndoHistory& history() { return h.app->history(); }
    void closeList() {
        // Two fingers closing over the open list fold it back into its row.
        h.pinch(320, 500, 300, 40, 400);
        h.waitMs(1200);
    }
};

TEST_F(Undo_, ARemovedItemComesBackInItsPlaceWithItsReminder) {
    tapRow("My lists");
    auto list = openListFromMyLists("Shopping list");
    ASSERT_TRUE(list);
    auto eggs = row("Eggs");
    ASSERT_TRUE(eggs);
    const NodeId id = *eggs->node()->id;
    h.app->monoTimer().addTimer(id, 90, *eggs->node());
    const auto before = texts(*list);
    const std::size_t at = std::find(before.begin(), before.end(), "Eggs") - before.begin();

    swipe("Eggs", -2 * S());
    ASSERT_EQ(list->childCount(), before.size() - 1);
    EXPECT_FALSE(h.app->monoTimer().timers().count(id));
    EXPECT_EQ(history().newest()->kind, StepKind::remove);

    const std::size_t sounds = h.soundCount();
    undo();
    EXPECT_EQ(texts(*list), before);
    EXPECT_EQ(list->children()[at], eggs->node());
    EXPECT_TRUE(h.app->monoTimer().timers().count(id));
    EXPECT_TRUE(row("Eggs"));
    EXPECT_FALSE(active().entries().fault(true));
    EXPECT_EQ(h.soundsSince(sounds).size(), 1u);

    redo();
    EXPECT_EQ(list->childCount(), before.size() - 1);
    EXPECT_FALSE(row("Eggs"));
    EXPECT_FALSE(h.app->monoTimer().timers().count(id));
    EXPECT_FALSE(active().entries().fault(true));
}

TEST_F(Undo_, AListRemovedWithItsItemsComesBackWhole) {
    tapRow("My lists");
    auto shopping = row("Shopping list");
    ASSERT_TRUE(shopping);
    ListNodePtr node = shopping->node();
    // An item inside the list carries a reminder and a tick.
    ListNode& milk = *node->children()[1];
    milk.id = std::int64_t{9001};
    h.app->monoTimer().addTimer(*milk.id, 60, milk);
    milk.completed = 1;
    node->completed = node->completed.value_or(0) + 1;
    const std::string before = stored();

    swipe("Shopping list", -2 * S());
    auto asked = h.app->alerts().instance();
    ASSERT_TRUE(asked);
    asked->dismiss(1);  // "Yes"
    h.waitMs(1200);
    EXPECT_FALSE(row("Shopping list"));
    // The reminders of the list's items go with it.
    EXPECT_FALSE(h.app->monoTimer().timers().count(*milk.id));

    undo();
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(h.app->monoTimer().timers().count(*milk.id));
    ASSERT_TRUE(row("Shopping list"));
    EXPECT_EQ(row("Shopping list")->node(), node);
    // No question on the way back, nor on the way out again.
    EXPECT_FALSE(h.app->alerts().active());
    redo(true);
    EXPECT_FALSE(h.app->alerts().active());
    EXPECT_FALSE(row("Shopping list"));
}

TEST_F(Undo_, EditsNewItemsAndTicksGoBackNewestFirstEvenInAClosedList) {
    tapRow("My lists");
    auto list = openListFromMyLists("Shopping list");
    ASSERT_TRUE(list);
    const std::string start = stored();

    swipe("Eggs", 2 * S());  // edit
    h.type(" 6");
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    tapRow("Bread");  // tick
    pull(2 * S());    // a new item
    h.type("Kiwi");
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    ASSERT_EQ(list->children().front()->text, "Kiwi");
    ASSERT_TRUE(row("Eggs 6"));

    using K = StepKind;
    std::vector<K> kinds;
    closeList();
    ASSERT_NE(lists().active()->node(), list);
    for (int i = 0; i < 3; ++i) {
        kinds.push_back(history().newest()->kind);
        undo();
    }
    EXPECT_EQ(kinds, (std::vector<K>{K::create, K::tick, K::edit}));
    EXPECT_EQ(stored(), start);
    EXPECT_EQ(list->completed, 0);
    for (int i = 0; i < 3; ++i) redo();
    EXPECT_EQ(list->children().front()->text, "Kiwi");
    EXPECT_EQ(list->completed, 1);
}

TEST_F(Undo_, ADuplicateAndAMoveGoBackAndComeAgain) {
    tapRow("My lists");
    auto list = openListFromMyLists("Shopping list");
    ASSERT_TRUE(list);
    const auto start = texts(*list);
    const std::string stored0 = stored();
    swipe("Milk", 2 * S(), -1.5 * S());
    const auto duplicated = texts(*list);
    ASSERT_EQ(duplicated.size(), start.size() + 1);
    carry("Cheese", 0);
    const auto moved = texts(*list);
    ASSERT_EQ(moved.front(), "Cheese");
    ASSERT_EQ(history().undoable(), 2u);

    undo();
    EXPECT_EQ(texts(*list), duplicated);
    undo();
    EXPECT_EQ(texts(*list), start);
    EXPECT_EQ(stored(), stored0);
    EXPECT_FALSE(active().entries().fault(true));
    // Again, with the list closed in between.
    closeList();
    redo();
    redo();
    EXPECT_EQ(texts(*list), moved);
    undo();
    EXPECT_EQ(texts(*list), duplicated);
}

TEST_F(Undo_, ASortGoesBackAndComesAgainOpenOrClosed) {
    ListSorter sorter{lists().services()};
    tapRow("My lists");
    auto list = openListFromMyLists("Shopping list");
    ASSERT_TRUE(list);
    const auto start = list->children();
    sorter.sort(active(), SortOrder::name, 1);
    h.waitMs(600);
    const auto sorted = list->children();
    ASSERT_NE(sorted, start);
    ASSERT_EQ(history().newest()->kind, StepKind::sort);
    // The nodes themselves, not copies.
    EXPECT_EQ(history().newest()->orderBefore, start);
    EXPECT_EQ(history().newest()->orderAfter, sorted);

    undo();
    EXPECT_EQ(list->children(), start);
    EXPECT_FALSE(active().entries().fault(true));
    for (std::size_t i = 0; i < start.size() && i < active().windowRows().size(); ++i)
        EXPECT_EQ(active().windowRows()[i]->node(), start[i]);
    redo();
    EXPECT_EQ(list->children(), sorted);
    EXPECT_FALSE(active().entries().fault(true));
    closeList();
    ASSERT_NE(lists().active()->node(), list);
    undo();
    EXPECT_EQ(list->children(), start);
    redo();
    EXPECT_EQ(list->children(), sorted);
}

TEST_F(Undo_, AClearGivesTheTicksBackWithTheirDates) {
    ListSorter sorter{lists().services()};
    tapRow("My lists");
    auto list = openListFromMyLists("Shopping list");
    ASSERT_TRUE(list);
    for (const std::string t : {"Eggs", "Milk"}) {
        row(t)->complete();
        h.waitMs(300);
    }
    const std::int64_t ticks = list->completed.value_or(0);
    ASSERT_GE(ticks, 2);
    // Each child's tick and the moment of it.
    const auto marks = [&] {
        std::vector<std::pair<std::int64_t, double>> out;
        for (const auto& c : list->children())
            out.emplace_back(c->completed.value_or(0), c->completedDate.value_or(0));
        return out;
    };
    const auto ticked = marks();
    sorter.clear(active());
    h.waitMs(1000);
    ASSERT_EQ(list->completed, 0);
    ASSERT_EQ(history().newest()->kind, StepKind::clear);
    EXPECT_EQ(history().newest()->changed.size(), static_cast<std::size_t>(ticks));

    undo();
    EXPECT_EQ(list->completed, ticks);
    EXPECT_EQ(marks(), ticked);
    EXPECT_FALSE(active().entries().fault(true));
    redo();
    EXPECT_EQ(list->completed, 0);
    for (const auto& c : list->children()) EXPECT_FALSE(c->isCompleted());
    EXPECT_FALSE(active().entries().fault(true));
    closeList();
    undo();
    EXPECT_EQ(list->completed, ticks);
    EXPECT_EQ(marks(), ticked);
}

TEST_F(Undo_, WhileTheKeyboardIsUpCtrlZTakesBackTypingOnly) {
    tapRow("My lists");
    auto list = openListFromMyLists("Shopping list");
    ASSERT_TRUE(list);
    swipe("Bread", -2 * S());
    ASSERT_EQ(history().undoable(), 1u);
    ListNodePtr eggs = row("Eggs")->node();
    swipe("Eggs", 2 * S());
    h.type(" 12");
    for (const char* expected : {"Eggs ", "Eggs", "Eggs"}) {  // nothing more in the text, and the lists wait
        h.key(DesktopKey::Z);
        h.frame();
        EXPECT_EQ(eggs->text, expected);
    }
    EXPECT_EQ(history().undoable(), 1u);
    EXPECT_EQ(list->childCount(), 6u);
    h.key(DesktopKey::Return);
    h.waitMs(1000);
    EXPECT_EQ(history().undoable(), 1u);  // the edit changed nothing
    undo();
    EXPECT_EQ(list->childCount(), 7u);
}

}  // namespace
}  // namespace quillet::testing
