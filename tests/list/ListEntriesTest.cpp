/*
 * Puts a list's entries through inserts, removals, moves, sorts, ticks and filters, with and
 * without scrolling, and checks that order, row positions and the ticked count stay in step. The
 * tests open a list in the running application and work on the entries of the active view. Where a
 * test has several steps they share one list, so each step starts from what the one before it
 * left. Consistency is asked of fault(true), where an empty answer is the pass. After a scroll the
 * view has to be laid out with update() before its window rows are read.
 */
#include "list/ListEntries.hpp"

#include "ListTestSupport.hpp"

namespace quillet::testing {
namespace {

using ListEntries_ = ListFixture;

// A node without text gives "", so the result keeps one string per node and its indices match the
// list's.
std::vector<std::string> texts(const ListEntries& entries) {
    std::vector<std::string> out;
    for (const ListNodePtr& n : entries.nodes()) out.push_back(n->text.value_or(""));
    return out;
}

// The k-th shown entry is first turned into its index in the whole list, so the texts come out in
// shown order even while a filter hides some entries.
std::vector<std::string> shownTexts(const ListEntries& entries) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < entries.shownSize(); ++k)
        out.push_back(entries.node(entries.shownIndex(k))->text.value_or(""));
    return out;
}

// The tick is written straight to the node before any list holds it, so the insert itself has to
// add it to the list's count.
ListNodePtr ticked(const std::string& text) {
    auto n = makeItem(text);
    n->completed = 1;
    return n;
}

TEST_F(ListEntries_, EveryOperationKeepsEntriesChildrenPositionsAndCountInStep) {
    auto list = openNewList(5);
    ListEntries& e = active().entries();
    for (std::size_t i = 0; i < e.size(); ++i) e.row(i);  // every entry a row, so every position counts

    // The expected texts are the whole list after the step, and completed is the list's ticked
    // count at that moment. Taking out or swapping a step changes what the later ones expect.
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> expected;
        std::int64_t completed;
    };
    const Step steps[] = {
        {"insert at the top",
         [&] { e.insert(0, makeItem("A")); },
         {"A", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5"},
         0},
        {"insert a ticked one in the middle",
         [&] { e.insert(3, ticked("B")); },
         {"A", "Item 1", "Item 2", "B", "Item 3", "Item 4", "Item 5"},
         1},
        {"insert past the end lands at the end",
         [&] { e.insert(99, makeItem("C")); },
         {"A", "Item 1", "Item 2", "B", "Item 3", "Item 4", "Item 5", "C"},
         1},
        {"move down by one",
         [&] { EXPECT_TRUE(e.moveByOne(0, +1)); },
         {"Item 1", "A", "Item 2", "B", "Item 3", "Item 4", "Item 5", "C"},
         1},
        {"move up by one",
         [&] { EXPECT_TRUE(e.moveByOne(3, -1)); },
         {"Item 1", "A", "B", "Item 2", "Item 3", "Item 4", "Item 5", "C"},
         1},
        {"no move past either end",
         [&] { EXPECT_FALSE(e.moveByOne(0, -1) || e.moveByOne(7, +1)); },
         {"Item 1", "A", "B", "Item 2", "Item 3", "Item 4", "Item 5", "C"},
         1},
        {"remove the ticked one",
         [&] { EXPECT_EQ(e.remove(2).node->text, "B"); },
         {"Item 1", "A", "Item 2", "Item 3", "Item 4", "Item 5", "C"},
         0},
        {"sort by text, backwards",
         [&] { e.sort([](const ListNode& a, const ListNode& b) { return *a.text > *b.text; }); },
         {"Item 5", "Item 4", "Item 3", "Item 2", "Item 1", "C", "A"},
         0},
        {"reorder by a permutation",
         [&] {
             // New place k takes the entry from old place order[k]: place 0 takes old 6, "A", and
             // place 1 takes old 5, "C". Read the other way round, old entry 0 would go to place 6
             // and the result would start with "Item 3".
             e.reorder({6, 5, 0, 1, 2, 3, 4});
         },
         {"A", "C", "Item 5", "Item 4", "Item 3", "Item 2", "Item 1"},
         0},
        {"tick two",
         [&] { EXPECT_TRUE(e.tick(0, true) && e.tick(3, true)); },
         {"A", "C", "Item 5", "Item 4", "Item 3", "Item 2", "Item 1"},
         2},
        {"a second tick of the same entry counts once",
         [&] { EXPECT_FALSE(e.tick(3, true)); },
         {"A", "C", "Item 5", "Item 4", "Item 3", "Item 2", "Item 1"},
         2},
        {"untick all but the first",
         [&] {
             // This is the third tick, next to those at 0 and 3, so the count has to fall from 3
             // to 1 when only entry 0 is spared.
             e.tick(5, true);
             e.untickAllExcept(*e.node(0));
         },
         {"A", "C", "Item 5", "Item 4", "Item 3", "Item 2", "Item 1"},
         1},
        {"untick the last tick",
         [&] {
             // tick() answers whether it changed anything: true here, but false for the repeated
             // tick a few steps earlier.
             EXPECT_TRUE(e.tick(0, false));
             EXPECT_FALSE(e.allTicked());
         },
         {"A", "C", "Item 5", "Item 4", "Item 3", "Item 2", "Item 1"},
         0},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(texts(e), s.expected) << s.what;
        // A count that was never written reads as 0, so the first steps pass whether the list
        // stores a zero or nothing.
        EXPECT_EQ(list->completed.value_or(0), s.completed) << s.what;
        const auto fault = e.fault(true);
        EXPECT_FALSE(fault) << s.what << ": " << fault.value_or("");
    }
}

TEST_F(ListEntries_, AMoveByOneRenumbersOnlyTheTwoEntries) {
    openNewList(6);
    ListEntries& e = active().entries();
    // The rows are taken before the move, so the same row objects are read again afterwards.
    // Positions count from 1: indices 2, 3 and 4 start as positions 3, 4 and 5, and the move swaps
    // the first two.
    const auto a = e.row(2), b = e.row(3), other = e.row(4);
    e.moveByOne(2, +1);
    EXPECT_EQ(a->position(), 4);
    EXPECT_EQ(b->position(), 3);
    EXPECT_EQ(other->position(), 5);
    const auto fault = e.fault(true);
    EXPECT_FALSE(fault) << fault.value_or("");
}

TEST_F(ListEntries_, TheFilterFollowsTheOperations) {
    openNewList(6);
    ListEntries& e = active().entries();
    // Looks at the last character only, so each text in this test must end in a digit. "New 8"
    // matches and "New 9" does not.
    const auto even = [](const ListNode& n) {
        const std::string& t = *n.text;
        return (t.back() - '0') % 2 == 0;
    };
    e.filter(even);
    EXPECT_EQ(shownTexts(e), (std::vector<std::string>{"Item 2", "Item 4", "Item 6"}));
    e.insert(1, makeItem("New 8"));  // matches: joins in list order
    e.insert(0, makeItem("New 9"));  // does not match
    EXPECT_EQ(shownTexts(e), (std::vector<std::string>{"New 8", "Item 2", "Item 4", "Item 6"}));
    // Operations take indices into the whole list, not into the shown entries. After the two
    // inserts it reads New 9, Item 1, New 8, Item 2, Item 3, which puts "Item 3" at 4.
    e.remove(4);  // "Item 3", not shown: the shown ones only shift
    EXPECT_EQ(shownTexts(e), (std::vector<std::string>{"New 8", "Item 2", "Item 4", "Item 6"}));
    e.moveByOne(4, -1);  // "Item 4" above "Item 2": the shown order follows
    EXPECT_EQ(shownTexts(e), (std::vector<std::string>{"New 8", "Item 4", "Item 2", "Item 6"}));
    e.moveByOne(1, +1);  // "Item 1" below "New 8": neither leaves or joins
    EXPECT_EQ(shownTexts(e), (std::vector<std::string>{"New 8", "Item 4", "Item 2", "Item 6"}));
    e.remove(1);  // "New 8", shown
    EXPECT_EQ(shownTexts(e), (std::vector<std::string>{"Item 4", "Item 2", "Item 6"}));
    EXPECT_FALSE(e.fault(true));
    e.clearFilter();
    EXPECT_EQ(e.shownSize(), e.size());
}

TEST_F(ListEntries_, AStoredScrollBeyondTheListIsHeldInItsRange) {
    auto list = makeNode("Scrolled far");
    list->type = NodeKind::group;
    for (int i = 1; i <= 20; ++i) list->children().push_back(makeItem("Row " + std::to_string(i)));
    // Set before the list is opened, so the view meets it as a stored value. Divided by a row
    // height it is still far too large for any integer type, so it has to be limited before a row
    // index is made from it.
    list->scroll = 1e253;
    h.app->listData().push_back(list);
    tapRow("My lists");
    openListFromMyLists("Scrolled far");
    ListView& v = active();
    ASSERT_EQ(v.node(), list);
    // With 8 rows to a screen this is 12 row heights, 1704 pixels at S = 142, plus the height of
    // the bar.
    const double M = (20 - lists().rows) * S() + T();  // the bar takes a row from the screen
    EXPECT_DOUBLE_EQ(v.scroll(), M);
    EXPECT_FALSE(v.windowRows().empty());
    // The last row closing the window shows that the scroll was held at the end of the list and
    // not reset to the top.
    EXPECT_EQ(v.windowRows().back()->node()->text, "Row 20");
}

// Scrolls the view to `scroll` and lays it out, as a frame of a drag would.
void scrollTo(ListView& v, double scroll) {
    // Only the update after it brings the window rows in line with the new scroll.
    v.scrollTo(scroll);
    v.update();
}

TEST_F(ListEntries_, ScrollingALongListThroughKeepsRowsForAboutAScreenfulOnly) {
    const auto list = openNewList(1500);
    ListView& v = active();
    // One more than fits, because a scroll between two rows shows a part of one at the top and a
    // part of another at the bottom.
    const std::size_t screenful = static_cast<std::size_t>(lists().rows) + 1;
    std::size_t most = 0;
    const double end = 1500 * S();
    // Half a row per step, so no entry can be jumped over. The last steps lie beyond the end of
    // the list on purpose.
    for (double s = 0; s <= end; s += S() / 2) {
        scrollTo(v, s);
        most = std::max(most, v.entries().liveRows());
    }
    EXPECT_LE(most, screenful + 6) << "rows are kept only about the window";
    EXPECT_GE(v.entries().liveRows(), v.windowRows().size());
    EXPECT_FALSE(v.entries().fault(true));
    // Only the entries that were on screen got a row; the others are as they were read.
    std::size_t unseen = 0;
    // This asks whether completed holds a value at all, not whether it is ticked: a stored 0
    // counts as seen, because an entry is given that default when it gets its row.
    for (const auto& child : list->children()) unseen += child->completed ? 0 : 1;
    EXPECT_EQ(unseen, 0u) << "every entry passed through the window";
}

TEST_F(ListEntries_, OpeningAListLeavesTheEntriesItDoesNotShowAsTheyWere) {
    const auto list = openNewList(400);
    ListView& v = active();
    const auto& kids = list->children();
    for (const auto& r : v.windowRows())
        EXPECT_EQ(r->node()->completed, 0) << "a shown item is open, and says so";
    // Tests for a missing value. The rows on screen above hold 0, while this node still holds
    // nothing.
    EXPECT_FALSE(kids.back()->completed) << "an item never shown is not written to";
    EXPECT_FALSE(kids.back()->id);
    // Ticking the far item through the entries counts it, without a row.
    v.entries().tick(kids.size() - 1, true);
    EXPECT_EQ(list->completed, 1);
    EXPECT_FALSE(v.entries().fault(true));
}

TEST_F(ListEntries_, ARowThatLeavesAndComesBackShowsItsNodeAtItsPlace) {
    openNewList(300);
    ListView& v = active();
    ListEntries& e = v.entries();
    // A weak pointer, so the test does not itself keep the row alive and can see when the entries
    // let it go.
    std::weak_ptr<ListViewButton> first = e.row(0);
    const ListNodePtr firstNode = e.node(0);
    const auto held = e.row(1);  // held by someone else, as a touched or carried row is
    scrollTo(v, 200 * S());
    EXPECT_TRUE(first.expired()) << "a row far off the screen is let go";
    EXPECT_EQ(e.liveRow(1), held) << "a row held elsewhere stays the entry's one row";
    // Back at the top, entry 0 needs a new row, since its first one is gone. It must carry the
    // same node, position and graphics as if it had never left.
    scrollTo(v, 0);
    ASSERT_FALSE(v.windowRows().empty());
    const auto& back = v.windowRows().front();
    EXPECT_EQ(back->node(), firstNode);
    EXPECT_EQ(back->position(), 1);
    EXPECT_TRUE(back->hasGraphics());
    EXPECT_EQ(v.windowRows()[1], held) << "the held row came back, not a second one";
    EXPECT_FALSE(e.fault(true));
}

TEST_F(ListEntries_, OperationsOnAListWhoseRowsWereLetGoKeepEveryPromise) {
    const auto list = openNewList(600);
    ListView& v = active();
    ListEntries& e = v.entries();
    const auto held = e.row(3);  // out of the window once scrolled, held as a touched row is
    const ListNodePtr heldNode = held->node();
    scrollTo(v, 300 * S());
    // Works out the index of the first row on screen from its 1-based position. It is a function
    // because inserts, removals and moves change the answer from step to step.
    const auto shown = [&] { return static_cast<std::size_t>(v.windowRows().front()->position() - 1); };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"tick one shown and one far away", [&] { EXPECT_TRUE(e.tick(shown(), true) && e.tick(590, true)); }},
        {"insert above the window", [&] { e.insert(10, makeItem("Above")); }},
        {"insert in the window", [&] { e.insert(shown() + 1, makeItem("Within")); }},
        {"remove above the window", [&] { e.remove(20); }},
        {"remove the first shown", [&] { EXPECT_TRUE(e.remove(shown()).row); }},
        {"remove the held one's neighbour", [&] { e.remove(e.indexOf(*heldNode) + 1); }},
        {"move the held one down", [&] { EXPECT_TRUE(e.moveByOne(e.indexOf(*heldNode), +1)); }},
        {"move a shown one up", [&] { EXPECT_TRUE(e.moveByOne(shown() + 2, -1)); }},
        {"sort backwards",
         [&] { e.sort([](const ListNode& a, const ListNode& b) { return *a.text > *b.text; }); }},
        {"reverse",
         [&] {
             // Builds the reversed order, such as 3, 2, 1, 0 for four entries. Its inverse is
             // itself, so the step does not depend on which way a permutation is read.
             std::vector<std::size_t> order(e.size());
             for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
             e.reorder(order);
         }},
        {"filter", [&] { e.filter([](const ListNode& n) { return n.text->back() == '7'; }); }},
        {"remove while filtered", [&] { e.remove(e.shownIndex(1)); }},
        {"clear the filter", [&] { e.clearFilter(); }},
        {"untick all but the held one", [&] { e.untickAllExcept(*heldNode); }},
    };
    for (const Step& s : steps) {
        s.run();
        // The next step picks its entries through shown(), which reads the window rows, so they
        // must be brought up to date first.
        v.update();
        const auto fault = e.fault(true);
        EXPECT_FALSE(fault) << s.what << ": " << fault.value_or("");
        // The held node is "Item 4", which the filter for texts ending in 7 hides. Even then its
        // position has to count in the whole list, and its one row has to stay the held one.
        EXPECT_EQ(e.node(static_cast<std::size_t>(held->position() - 1)), heldNode) << s.what;
        EXPECT_EQ(e.liveRow(e.indexOf(*heldNode)), held) << s.what;
        EXPECT_LE(e.liveRows(), static_cast<std::size_t>(lists().rows) + 8) << s.what;
        for (const auto& r : v.windowRows())
            EXPECT_EQ(e.node(static_cast<std::size_t>(r->position() - 1)), r->node()) << s.what;
    }
    // The held node was never ticked, so sparing it leaves no tick behind, and the two ticks of
    // the first step have to be gone from the count.
    EXPECT_EQ(list->completed, 0);
}

}  // namespace
}  // namespace quillet::testing
