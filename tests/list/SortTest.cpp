// Sorting the open list by text or by completion, and taking off its check marks: the new order
// or state is in the node at once, the visible rows turn over one after another, and the list
// takes no touches until the last turn (or the rest after it) has ended.
#include "list/ListSorter.hpp"
#include "list/ListTestSupport.hpp"
#include "list/UndoHistory.hpp"

namespace quillet::testing {
namespace {

struct Sort_ : ListFixture {
    std::unique_ptr<ListSorter> sorter;

    void SetUp() override {
        ListFixture::SetUp();
        sorter = std::make_unique<ListSorter>(lists().services());
    }

    ListNodePtr openList(const std::vector<std::string>& items, const std::string& name = "Sortable") {
        auto list = makeNode(name);
        list->type = NodeKind::group;
        list->color = 4;
        for (const auto& t : items) list->children().push_back(makeItem(t));
        h.app->listData().push_back(list);
        tapRow("My lists");
        return openListFromMyLists(name);
    }
    std::vector<std::string> texts(const ListNode& list) {
        std::vector<std::string> out;
        for (const auto& c : *list.data) out.push_back(c->text.value_or(""));
        return out;
    }
    // Waits until the view takes touches again; how long that took, to a frame.
    double msUntilActive(double limit = 2000) {
        double waited = 0;
        while (!active().isActive() && waited < limit) {
            h.frame();
            waited += 1000.0 / 60;
        }
        return waited;
    }
    // A search that nothing matches.
    void hideEveryRow() {
        active().entries().filter([](const ListNode&) { return false; });
        h.frame();
        ASSERT_TRUE(active().windowRows().empty());
        ASSERT_TRUE(active().isActive());
    }
    void expectNoFault() { EXPECT_EQ(active().entries().fault(true), std::nullopt); }
};

TEST(LettersKey, IsTheBytesAsDecimalsWithLettersUpperCased) {
    EXPECT_EQ(ListSorter::lettersKey("Eggs"), "69717183");
    EXPECT_EQ(ListSorter::lettersKey("eGGs"), "69717183");
    EXPECT_EQ(ListSorter::lettersKey("\xC3\x85"), "195133");  // Å
    EXPECT_EQ(ListSorter::lettersKey("a1 ~"), "654932126");
    EXPECT_EQ(ListSorter::lettersKey(""), "");
}

struct LettersCase {
    std::vector<std::string> items;
    int direction;
    std::vector<std::string> want;
};
struct SortByLetters_ : Sort_, ::testing::WithParamInterface<LettersCase> {};

TEST_P(SortByLetters_, PutsTheItemsInOrder) {
    const LettersCase& c = GetParam();
    auto list = openList(c.items);
    ASSERT_TRUE(list);
    sorter->sort(active(), SortOrder::name, c.direction);
    EXPECT_EQ(texts(*list), c.want);  // in the node at once
    expectNoFault();
    EXPECT_LT(msUntilActive(), 2000);
    for (const auto& item : *list->data) {
        EXPECT_EQ(item->completedDate, 0.0);  // given to an item that had none
        EXPECT_EQ(item->date, "0");
    }
    ASSERT_EQ(active().windowRows().size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i)
        EXPECT_EQ(active().windowRows()[i]->node()->text, c.want[i]);
    expectNoFault();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortByLetters_,
    ::testing::Values(
        LettersCase{{"Bread", "Eggs", "Milk"}, 0, {"Milk", "Eggs", "Bread"}},  // the first click
        LettersCase{{"Milk", "Eggs", "Bread"}, 1, {"Bread", "Eggs", "Milk"}},  // the second
        LettersCase{{"B", "AB", "A"}, 1, {"A", "AB", "B"}},
        LettersCase{{"A", "\xC3\x85ngstr\xC3\xB6m"}, 1, {"\xC3\x85ngstr\xC3\xB6m", "A"}},
        LettersCase{{"Zebra", "{brace}", "apple"}, 1, {"{brace}", "apple", "Zebra"}},
        LettersCase{{"apple", "Banana", "cherry"}, 0, {"cherry", "Banana", "apple"}},
        LettersCase{{"B", "A"}, 7, {"A", "B"}}));  // any direction but 0 ascends

TEST_F(Sort_, ByCompletionFollowsTheTicksOfThisRun) {
    auto list = openList({"Never", "Early", "Late", "Undone"});
    ASSERT_TRUE(list);
    for (const std::string t : {"Early", "Undone", "Late"}) {
        row(t)->complete();
        h.waitMs(500);
    }
    row("Undone")->complete();  // ticked and opened again
    h.waitMs(500);
    ASSERT_EQ(list->completed, 2);

    sorter->sort(active(), SortOrder::completed, 1);  // the first click: open items first
    EXPECT_EQ(texts(*list), (std::vector<std::string>{"Never", "Undone", "Late", "Early"}));
    expectNoFault();
    msUntilActive();
    sorter->sort(active(), SortOrder::completed, 0);
    EXPECT_EQ(texts(*list), (std::vector<std::string>{"Early", "Late", "Undone", "Never"}));
    expectNoFault();
    EXPECT_EQ(list->completed, 2);
    msUntilActive();
    expectNoFault();
}

// A list longer than a frame's keys is sorted over frames: nothing moves and nothing is taken
// until its order is in place, and a second sort meanwhile is dropped.
TEST_F(Sort_, ALongListIsSortedOverFramesAndTakesNoTouchesMeanwhile) {
    const std::size_t n = 2 * ListSorter::kKeysPerFrame + 1;
    std::vector<std::string> items;
    for (std::size_t i = 0; i < n; ++i) items.push_back("Item " + std::to_string(n - i));
    auto list = openList(items);
    ASSERT_TRUE(list);
    const auto first = list->children().front();
    sorter->sort(active(), SortOrder::name, 1);
    EXPECT_TRUE(sorter->isSorting());
    EXPECT_FALSE(active().isActive());
    EXPECT_EQ(list->children().front(), first);  // not in place yet
    sorter->sort(active(), SortOrder::name, 0);  // dropped
    int frames = 0;
    for (; sorter->isSorting() && frames < 10; ++frames) {
        EXPECT_EQ(list->children().front(), first);
        h.frame();
    }
    EXPECT_FALSE(sorter->isSorting());
    EXPECT_GE(frames, 3);  // the rest of the keys, their sort, the new order
    // "Item 1" < "Item 10" < "Item 100" …, A to Z by the letters key.
    EXPECT_EQ(list->children().front()->text, "Item 1");
    EXPECT_EQ(list->children()[1]->text, "Item 10");
    EXPECT_EQ(h.app->history().newest()->kind, StepKind::sort);
    msUntilActive();
    EXPECT_TRUE(active().isActive());
    expectNoFault();
}

TEST_F(Sort_, TheListRefusesTouchesUntilTheBottomRowHasTurned) {
    auto list = openList({"Bread", "Eggs", "Milk"});
    ASSERT_TRUE(list);
    ASSERT_EQ(active().windowRows().size(), 3u);
    sorter->sort(active(), SortOrder::name, 0);
    EXPECT_FALSE(active().isActive());
    EXPECT_TRUE(active().isAnimating());
    // Asked again meanwhile: dropped.
    sorter->sort(active(), SortOrder::name, 1);
    EXPECT_EQ(texts(*list), (std::vector<std::string>{"Milk", "Eggs", "Bread"}));
    // Every row changed: the third turns from 120 ms for 160 ms.
    const double waited = msUntilActive();
    EXPECT_GT(waited, 260);
    EXPECT_LT(waited, 330);
    EXPECT_FALSE(active().isAnimating());
    expectNoFault();
}

TEST_F(Sort_, ABottomRowLeftInPlaceEndsTheSortAfterTheRest) {
    auto list = openList({"B", "C", "A"});
    ASSERT_TRUE(list);
    sorter->sort(active(), SortOrder::name, 0);
    ASSERT_EQ(texts(*list), (std::vector<std::string>{"C", "B", "A"}));
    // The top two turn and are done by 240 ms; the list waits for the rest all the same.
    const double waited = msUntilActive();
    EXPECT_GT(waited, ListSorter::kSortRest - 20);
    EXPECT_LT(waited, ListSorter::kSortRest + 20);
    expectNoFault();
}

TEST_F(Sort_, WithNoRowInSightTheSortWaitsTheRest) {
    auto list = openList({"B", "A"});
    ASSERT_TRUE(list);
    hideEveryRow();
    sorter->sort(active(), SortOrder::name, 1);
    EXPECT_EQ(texts(*list), (std::vector<std::string>{"A", "B"}));
    const double waited = msUntilActive();
    EXPECT_NEAR(waited, ListSorter::kSortRest, 20);
    expectNoFault();
}

TEST_F(Sort_, TheRowsTurnOneAfterAnother) {
    auto list = openList({"A", "B", "C", "D"});
    ASSERT_TRUE(list);
    sorter->sort(active(), SortOrder::name, 0);
    std::vector<double> foldedAt(4, -1);
    const auto rows = active().windowRows();
    for (double t = 0; t < 400; t += 1000.0 / 60) {
        h.frame();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (foldedAt[i] < 0 && rows[i]->scale() < 0.05) foldedAt[i] = t;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Folded away 40 × i + 80 ms from the start (1-based i), to a frame or two.
        EXPECT_NEAR(foldedAt[i], 40.0 * static_cast<double>(i + 1) + 80, 34);
        EXPECT_EQ(rows[i]->scale(), 1);
    }
    expectNoFault();
}

struct Clear_ : Sort_, ::testing::WithParamInterface<bool> {};

TEST_P(Clear_, TurnsEveryRowAndZeroesTheCounts) {
    const bool anyTicked = GetParam();
    auto list = openList({"One", "Two", "Three"});
    ASSERT_TRUE(list);
    if (anyTicked) {
        row("Two")->complete();
        row("Three")->complete();
        h.waitMs(500);
        ASSERT_EQ(list->completed, 2);
    }
    const std::size_t steps = h.app->history().undoable();
    sorter->clear(active());
    EXPECT_FALSE(active().isActive());
    EXPECT_EQ(list->completed, 0);
    for (const auto& item : *list->data) EXPECT_EQ(item->completed, 0);
    expectNoFault();
    const auto rows = active().windowRows();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<bool> folded(rows.size(), false);
    double waited = 0;
    while (!active().isActive() && waited < 2000) {
        h.frame();
        waited += 1000.0 / 60;
        for (std::size_t i = 0; i < rows.size(); ++i) folded[i] = folded[i] || rows[i]->scale() < 0.05;
    }
    EXPECT_EQ(folded, std::vector<bool>(rows.size(), true));
    EXPECT_NEAR(waited, 40.0 * 3 + 160, 34);
    // Taking off no tick is no step.
    EXPECT_EQ(h.app->history().undoable(), steps + (anyTicked ? 1 : 0));
    expectNoFault();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTicks, Clear_, ::testing::Bool());

TEST_F(Sort_, ClearRestartsAReminderAtTheFold) {
    auto list = openList({"Tea"});
    ASSERT_TRUE(list);
    auto tea = row("Tea");
    tea->node()->timer = 180;
    tea->complete();
    h.waitMs(500);
    const NodeId id = *tea->node()->id;
    auto& timers = h.app->monoTimer();
    ASSERT_EQ(timers.timers().count(id), 0u);  // a tick stops it
    sorter->clear(active());
    h.waitMs(40);
    EXPECT_EQ(timers.timers().count(id), 0u);
    h.waitMs(200);
    EXPECT_EQ(timers.timers().count(id), 1u);
}

TEST_F(Sort_, ClearLeavesTheListOfAllListsAlone) {
    tapRow("My lists");
    ASSERT_TRUE(active().showsAllLists());
    const auto node = active().node();
    const auto counts = node->completed;
    sorter->clear(active());
    EXPECT_TRUE(active().isActive());
    EXPECT_FALSE(active().isAnimating());
    EXPECT_EQ(node->completed, counts);
    expectNoFault();
}

TEST_F(Sort_, WithNoRowInSightTheClearWaitsTheRest) {
    auto list = openList({"B", "A"});
    ASSERT_TRUE(list);
    row("A")->complete();
    h.waitMs(500);
    hideEveryRow();
    sorter->clear(active());
    EXPECT_EQ(list->completed, 0);
    EXPECT_NEAR(msUntilActive(), ListSorter::kClearRest, 20);
}

}  // namespace
}  // namespace quillet::testing
