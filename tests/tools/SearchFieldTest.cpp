// The search field of the tools bar: the open list filtered, its rows turning over, while a query
// is typed; cancel, Enter, the back key and a list opened and closed again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../list/ListTestSupport.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "tools/ToolsMenu.hpp"
#include "utils/Utf8.hpp"

namespace quillet::testing {
namespace {

using Texts = std::vector<std::string>;

struct Search : ListFixture {
    ToolsMenu& tools() { return h.app->tools(); }
    ToolsButton& searchButton() { return tools().startView().button(3); }
    const SearchField* field() { return tools().searchField(); }
    void tapButton(ToolsButton& b, double settleMs = 600) {
        const Bounds r = b.bg()->screenBounds();
        h.tap((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
        h.waitMs(settleMs);
    }
    ListNodePtr openList(const Texts& items, const std::string& name = "Search me") {
        auto list = makeNode(name);
        list->type = NodeKind::group;
        list->color = 5;
        for (const auto& t : items) list->children().push_back(makeItem(t));
        h.app->listData().push_back(list);
        tapRow("My lists");
        return openListFromMyLists(name);
    }
    // The entries the view shows, in order.
    Texts shown() {
        Texts out;
        ListEntries& e = active().entries();
        for (std::size_t k = 0; k < e.shownSize(); ++k)
            out.push_back(e.node(e.shownIndex(k))->text.value_or(""));
        return out;
    }
    Texts onScreen() {
        Texts out;
        for (const auto& r : active().windowRows()) out.push_back(r->node()->text.value_or(""));
        return out;
    }
    void search(const std::string& query, double settleMs = 1500) {
        tapButton(searchButton());
        h.type(query);
        h.waitMs(settleMs);
    }
    bool keyboardShown() { return h.app->keyboard().isShown(); }
    void expectConsistent() {
        EXPECT_FALSE(active().entries().fault(false)) << *active().entries().fault(false);
        EXPECT_EQ(tools().searchPass().standIns(), 0u);
        EXPECT_TRUE(active().isActive());
    }
};

struct FilterCase {
    Texts items;
    const char* query;
    Texts kept;
};

struct Filtering : Search, ::testing::WithParamInterface<FilterCase> {};

// Plain text, any case by the case tables; a dot is only a dot.
TEST_P(Filtering, KeepsTheItemsWhoseTextHoldsTheQueryInAnyCase) {
    const FilterCase& c = GetParam();
    openList(c.items);
    search(c.query);
    ASSERT_TRUE(field());
    EXPECT_TRUE(active().entries().isFiltered());
    EXPECT_EQ(shown(), c.kept);
    EXPECT_EQ(onScreen(), c.kept);  // the slots below the last found item turned to nothing
    EXPECT_EQ(active().lastFiltered(), field()->shownQuery());
    EXPECT_EQ(active().scroll(), 0);
    expectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Queries, Filtering,
                         ::testing::Values(FilterCase{{"Eggs", "Bread", "Milk"}, "e", {"Eggs", "Bread"}},
                                           FilterCase{{"Eggs", "Bread", "Milk"}, "MIL", {"Milk"}},
                                           FilterCase{{"a.b", "ab", "c.", "dot"}, ".", {"a.b", "c."}},
                                           FilterCase{{"Äpfel", "Birne", "äther"}, "ä", {"Äpfel", "äther"}},
                                           FilterCase{{"Eggs", "Bread"}, "xyz", {}}),
                         [](const ::testing::TestParamInfo<FilterCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(SearchMatch, UpperCasesBothByTheCaseTablesAndTakesTheQueryAsPlainText) {
    std::string scratch;
    Utf8 utf8;
    for (const char* text : {"Tooth paste", "ÄÖÜ äöü", "a.b*c", "Straße", ""}) {
        std::string upper;
        Utf8::upperInto(text, upper);
        EXPECT_EQ(upper, utf8.upper(text)) << text;
    }
    EXPECT_TRUE(SearchPass::holds("Tooth paste", "H P", scratch));
    EXPECT_TRUE(SearchPass::holds("anything", "", scratch));
    EXPECT_FALSE(SearchPass::holds("abc", ".", scratch));
    EXPECT_FALSE(SearchPass::holds("abc", "A*", scratch));
    EXPECT_TRUE(SearchPass::matcher("öl")(*makeItem("Speiseöl")));
}

// The first keystroke waits 200 ms; letters typed during a pass bring the next one straight
// after it, until the rows show the whole query. The loading icon shows throughout.
TEST_F(Search, QuickTypingGivesOnePassAfterTheWaitThenPassesBackToBack) {
    openList({"Eggs", "Bread", "Milk", "Mild cheese", "Mint"});
    tapButton(searchButton());
    h.type("m");
    const double typed = h.platform->clock.now();
    double firstPass = -1;
    Texts queries;  // each pass's query, in turn
    bool loadingThroughout = true;
    bool typedMore = false;
    while (h.platform->clock.now() - typed < 3000) {
        h.frame();
        const std::string& q = active().lastFiltered();
        if (tools().searchPass().isRunning() && (queries.empty() || queries.back() != q)) {
            if (queries.empty()) firstPass = h.platform->clock.now() - typed;
            queries.push_back(q);
        }
        if (!queries.empty() && !typedMore) {
            h.type("il");  // during the first pass
            typedMore = true;
        }
        if (field()->isCycling()) loadingThroughout = loadingThroughout && field()->isLoadingShown();
        if (typedMore && !field()->isCycling()) break;
    }
    EXPECT_NEAR(firstPass, SearchField::kWaitMs, 40);
    EXPECT_EQ(queries, (Texts{"M", "Mil"}));
    EXPECT_TRUE(loadingThroughout);
    EXPECT_FALSE(field()->isLoadingShown());
    h.waitMs(500);
    EXPECT_EQ(shown(), (Texts{"Milk", "Mild cheese"}));
    EXPECT_DOUBLE_EQ(field()->loadingIcon()->alpha, 0);
    EXPECT_DOUBLE_EQ(searchButton().group()->alpha, 1);  // the cancel button is back
    EXPECT_EQ(searchButton().value(), 1);
    expectConsistent();
}

// Only the slots that show an item sound: the ones that turn to nothing are silent.
TEST_F(Search, SlotsThatEmptyTurnSilently) {
    openList({"Eggs", "Bread", "Milk", "Mild cheese", "Mint"});
    tapButton(searchButton());
    const std::size_t before = h.soundCount();
    h.type("mil");
    h.waitMs(1500);
    ASSERT_EQ(shown(), (Texts{"Milk", "Mild cheese"}));
    std::vector<double> pitches;
    for (const auto& s : h.soundsSince(before))
        if (s.name == "flip") pitches.push_back(s.pitch);
    EXPECT_EQ(pitches, (std::vector<double>{1, 1.08})) << "one flip for each slot that shows a found item";
}

TEST_F(Search, DeletingTheQueryShowsTheWholeListAndDropsTheFilter) {
    openList({"Eggs", "Bread", "Milk"});
    search("e");
    ASSERT_EQ(shown(), (Texts{"Eggs", "Bread"}));
    h.key(DesktopKey::Backspace);
    h.waitMs(1500);
    EXPECT_TRUE(field());
    EXPECT_FALSE(active().entries().isFiltered());
    EXPECT_EQ(onScreen(), (Texts{"Eggs", "Bread", "Milk"}));
    expectConsistent();
}

// Enter sends the keyboard away: an empty query closes the search, any other keeps the found
// rows; a touch on the field brings the keyboard back on the same query.
TEST_F(Search, EnterClosesAnEmptySearchAndKeepsAFilteredOne) {
    openList({"Eggs", "Bread", "Milk"});
    tapButton(searchButton());
    ASSERT_TRUE(keyboardShown());
    h.key(DesktopKey::Return);
    h.waitMs(800);
    EXPECT_FALSE(field());
    EXPECT_FALSE(keyboardShown());
    EXPECT_FALSE(active().entries().isFiltered());
    EXPECT_EQ(searchButton().value(), 0);

    search("e");
    h.key(DesktopKey::Return);
    h.waitMs(800);
    ASSERT_TRUE(field());
    EXPECT_FALSE(keyboardShown());
    EXPECT_EQ(shown(), (Texts{"Eggs", "Bread"}));
    EXPECT_EQ(field()->query(), "");  // nothing typed reaches the filter now
    // The filtered list is usable: a tap ticks a found item.
    tapRow("Bread");
    EXPECT_TRUE(row("Bread")->node()->isCompleted());

    h.tap(lists().W * 0.4, S() / 2);
    h.waitMs(600);
    EXPECT_TRUE(field()->isTyping());
    EXPECT_EQ(field()->query(), "E");
    EXPECT_EQ(h.app->keyboard().textObject()->text(), "E");
    expectConsistent();
}

// Enter typed before the passes have caught up: they go on until the rows are those of the
// query the field shows, and only then does typing stop reaching the filter.
TEST_F(Search, EnterWhileThePassesAreBehindStillFiltersByTheShownQuery) {
    openList({"Eggs", "Bread", "Milk", "Melon"});
    tapButton(searchButton());
    h.type("me");
    h.key(DesktopKey::Return);  // within the wait before the first pass
    h.waitMs(2000);
    ASSERT_TRUE(field());
    EXPECT_FALSE(field()->isCycling());
    EXPECT_EQ(field()->shownQuery(), "Me");
    EXPECT_EQ(shown(), (Texts{"Melon"}));
    EXPECT_EQ(field()->query(), "");
    expectConsistent();
}

// While the open list closes (or turns its rows) the search does not open: it would stay open
// over the list below, which the bar cannot search.
TEST_F(Search, TheSearchKeyWaitsForTheListToBeAtRest) {
    openList({"Eggs", "Bread"});
    ASSERT_TRUE(active().close());
    h.host->key("search");
    h.waitMs(800);
    EXPECT_FALSE(field());
    EXPECT_EQ(active().node()->name, "lists");
}

TEST_F(Search, CancelRestoresTheWholeListAfterOneMorePass) {
    openList({"Eggs", "Bread", "Milk"});
    search("e");
    ASSERT_EQ(onScreen(), (Texts{"Eggs", "Bread"}));
    const double slot = 2 * searchButton().width();
    tapButton(searchButton(), 0);
    EXPECT_TRUE(field());  // a millisecond later
    h.frame();
    EXPECT_FALSE(field());
    EXPECT_TRUE(tools().searchPass().isRunning());
    EXPECT_FALSE(active().isActive());
    h.waitMs(1200);
    EXPECT_FALSE(active().entries().isFiltered());
    EXPECT_EQ(onScreen(), (Texts{"Eggs", "Bread", "Milk"}));
    EXPECT_FALSE(keyboardShown());
    EXPECT_DOUBLE_EQ(searchButton().group()->x, slot);
    EXPECT_DOUBLE_EQ(searchButton().group()->xScale, 1);
    EXPECT_EQ(searchButton().value(), 0);
    EXPECT_FALSE(tools().queryDisplay()->isVisible);
    expectConsistent();
}

// The back and menu keys return the bar to its start view (the menu key does not hide it while
// the search is open) and leave the list filtered; the search opened again starts there.
TEST_F(Search, ThePhonesKeysReturnTheBarToItsStartAndLeaveTheListFiltered) {
    openList({"Eggs", "Bread", "Milk"});
    search("e");
    for (const char* key : {"back", "menu"}) {
        ASSERT_TRUE(field()) << key;
        EXPECT_EQ(field()->shownQuery(), "E") << key;
        EXPECT_TRUE(h.host->key(key));
        h.waitMs(800);
        EXPECT_FALSE(field()) << key;
        EXPECT_FALSE(keyboardShown()) << key;
        EXPECT_TRUE(tools().isVisible()) << key;
        EXPECT_TRUE(tools().startView().isVisible()) << key;
        EXPECT_EQ(active().node()->text, "Search me") << key;  // no list closed
        EXPECT_TRUE(active().entries().isFiltered()) << key;
        EXPECT_EQ(onScreen(), (Texts{"Eggs", "Bread"})) << key;
        expectConsistent();
        tapButton(searchButton());
    }
}

// Leaving a filtered list for one of its lists and coming back opens the search again, without
// the keyboard, on the same query.
TEST_F(Search, ComingBackToAFilteredListReopensTheSearchWithoutTheKeyboard) {
    tapRow("My lists");
    search("shop");
    ASSERT_EQ(onScreen(), (Texts{"Shopping list"}));
    tapRow("Shopping list", 900);  // the list under the keyboard takes the tap
    EXPECT_EQ(active().node()->text, "Shopping list");
    EXPECT_FALSE(field());
    EXPECT_FALSE(keyboardShown());
    h.pinch(320, 700, 600, 120, 300);
    h.waitMs(900);
    EXPECT_EQ(active().node()->name, "lists");
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->shownQuery(), "Shop");
    EXPECT_FALSE(keyboardShown());
    EXPECT_EQ(onScreen(), (Texts{"Shopping list"}));
    expectConsistent();
}

TEST_F(Search, RemovingAFoundItemTakesItOutOfTheFoundRows) {
    openList({"Eggs", "Bread", "Milk", "Cheese"});
    search("e");
    h.key(DesktopKey::Return);
    h.waitMs(800);
    ASSERT_EQ(onScreen(), (Texts{"Eggs", "Bread", "Cheese"}));
    swipeAway("Bread", 1200);
    EXPECT_EQ(shown(), (Texts{"Eggs", "Cheese"}));
    EXPECT_EQ(onScreen(), (Texts{"Eggs", "Cheese"}));
    EXPECT_EQ(active().entries().size(), 3u);
    expectConsistent();
}

// A dump tells the search's state, and the query display is found by its text.
TEST_F(Search, TheDumpShowsTheSearch) {
    openList({"Eggs", "Bread", "Milk"});
    tapButton(searchButton());
    h.type("e");
    h.waitMs(250);
    Json d = tools().describeSearch();
    EXPECT_EQ(d["open"], true);
    EXPECT_EQ(d["query"], "E");
    EXPECT_EQ(d["loading"], true);
    EXPECT_EQ(d["keyboard"], true);
    h.waitMs(1500);
    d = tools().describeSearch();
    EXPECT_EQ(d["loading"], false);
    EXPECT_EQ(d["filtered"], "E");
    EXPECT_EQ(tools().queryDisplay()->text()->text(), "E");
    EXPECT_TRUE(tools().queryDisplay()->isVisible);
    EXPECT_FALSE(tools().queryDisplay()->background()->isVisible);  // only the text shows
}

}  // namespace
}  // namespace quillet::testing
