#include "list/ListEntries.hpp"

#include "ListTestSupport.hpp"

namespace quillet::testing {
namespace {

using ListEntries_ = ListFixture;

std::vector<std::string> texts(const ListEntries& entries) {
    std::vector<std::string> out;
    for (const ListEntry& e : entries.all()) out.push_back(e.node->text.value_or(""));
    return out;
}

std::vector<std::string> shownTexts(const ListEntries& entries) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < entries.shownSize(); ++k)
        out.push_back(entries[entries.shownIndex(k)].node->text.value_or(""));
    return out;
}

ListNodePtr ticked(const std::string& text) {
    auto n = makeItem(text);
    n->completed = 1;
    return n;
}

TEST_F(ListEntries_, EveryOperationKeepsEntriesChildrenPositionsAndCountInStep) {
    auto list = openNewList(5);
    ListEntries& e = active().entries();
    for (std::size_t i = 0; i < e.size(); ++i) e.row(i);  // every entry a row, so every position counts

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
             e.tick(5, true);
             e.untickAllExcept(*e[0].node);
         },
         {"A", "C", "Item 5", "Item 4", "Item 3", "Item 2", "Item 1"},
         1},
        {"untick the last tick",
         [&] {
             EXPECT_TRUE(e.tick(0, false));
             EXPECT_FALSE(e.allTicked());
         },
         {"A", "C", "Item 5", "Item 4", "Item 3", "Item 2", "Item 1"},
         0},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(texts(e), s.expected) << s.what;
        EXPECT_EQ(list->completed.value_or(0), s.completed) << s.what;
        const auto fault = e.fault(true);
        EXPECT_FALSE(fault) << s.what << ": " << fault.value_or("");
    }
}

TEST_F(ListEntries_, AMoveByOneRenumbersOnlyTheTwoEntries) {
    openNewList(6);
    ListEntries& e = active().entries();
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
    const auto even = [](const ListNode& n) {
        const std::string& t = *n.text;
        return (t.back() - '0') % 2 == 0;
    };
    e.filter(even);
    EXPECT_EQ(shownTexts(e), (std::vector<std::string>{"Item 2", "Item 4", "Item 6"}));
    e.insert(1, makeItem("New 8"));  // matches: joins in list order
    e.insert(0, makeItem("New 9"));  // does not match
    EXPECT_EQ(shownTexts(e), (std::vector<std::string>{"New 8", "Item 2", "Item 4", "Item 6"}));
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
    list->scroll = 1e253;
    h.app->listData().push_back(list);
    tapRow("My lists");
    openListFromMyLists("Scrolled far");
    ListView& v = active();
    ASSERT_EQ(v.node(), list);
    const double M = (20 - lists().rows) * S() + T();  // the bar takes a row from the screen
    EXPECT_DOUBLE_EQ(v.scroll(), M);
    EXPECT_FALSE(v.windowRows().empty());
    EXPECT_EQ(v.windowRows().back()->node()->text, "Row 20");
}

}  // namespace
}  // namespace quillet::testing
