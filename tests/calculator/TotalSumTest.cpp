// The total sum bar: the sums of the open list's numbers, of its open items and of its ticked
// ones, slid up from the bottom while a list with numbers is open, and the room the list leaves
// for it.
#include "calculator/TotalSum.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "list/ListTestSupport.hpp"
#include "list/NumberScan.hpp"
#include "platform/time/FrameTicker.hpp"
#include "settings/SettingsManager.hpp"

namespace quillet::testing {
namespace {

struct Item {
    std::string text;
    bool done = false;
    std::vector<Item> inside = {};  // a nested list's items
};

struct TotalSum_ : ListFixture {
    TotalSum& bar() { return h.app->totals(); }

    // An item as the store gives it back: its numbers found in its text.
    static ListNodePtr node(const Item& item) {
        ListNodePtr n = makeItem(item.text);
        n->completed = item.done ? 1 : 0;
        std::vector<NumberEntry> entries;
        for (const std::string& digits : searchForNumber(item.text).numbers)
            entries.push_back(NumberEntry{.value = digits, .text1 = {}, .text2 = {}});
        n->numbers = std::move(entries);
        if (!item.inside.empty()) {
            n->type = NodeKind::group;
            for (const Item& i : item.inside) n->children().push_back(node(i));
            n->hasNumbers = true;
        }
        return n;
    }
    // A list of these items under "My lists", opened from there.
    ListNodePtr openList(const std::string& name, const std::vector<Item>& items) {
        auto list = makeNode(name);
        list->type = NodeKind::group;
        list->color = 6;
        bool any = false;
        for (const Item& i : items) {
            list->children().push_back(node(i));
            any = any || !list->children().back()->numbers->empty();
        }
        list->hasNumbers = any;
        h.app->listData().push_back(list);
        // "My lists" shows the new list once it is opened again.
        while (active().parentView()) closeList();
        tapRow("My lists");
        return openListFromMyLists(name);
    }
    void closeList(double settleMs = 800) {
        ASSERT_TRUE(active().close());
        h.waitMs(settleMs);
    }
    std::vector<std::string> textsOnScreen() {
        std::vector<std::string> out;
        const Json dump = h.host->dump();
        for (const Json& t : dump["texts"]) out.push_back(t["text"].get<std::string>());
        return out;
    }
    bool onScreen(const std::string& text) {
        const auto texts = textsOnScreen();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Scrolled as far as a drag takes the list, and come to rest.
    double restingEnd() {
        ListView& v = active();
        v.scrollTo(100 * S());
        v.update();
        h.drag(320, 900, 320, 400, 200);
        h.waitMs(1600);
        return v.scroll();
    }
};

TEST_F(TotalSum_, AddsTheNumbersOfTheOpenListsOwnItems) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::string open, completed;
    };
    std::vector<Item> lots(12, Item{"Lot 999999999999999999"});
    const Case cases[] = {
        {"an open and a ticked item", {{"Milk 2"}, {"Eggs 12", true}}, "2", "12"},
        {"two numbers in one item", {{"3 x 4 x 5"}, {"Rent 850 and 150", true}, {"Bread"}}, "7", "1000"},
        {"a nested list keeps its own",
         {{"Bread 3"}, {"Party", false, {{"Cake 5"}, {"Wine 7", true}}}},
         "3",
         "0"},
        // Past any machine number the sum keeps every digit.
        {"sums past a machine number",
         {{"Code 999999999999999999999999999999"}, {"Tip 1"}, {"Order 123456789012345678901234567890", true}},
         "1000000000000000000000000000000",
         "123456789012345678901234567890"},
        {"many numbers past a machine word", lots, "11999999999999999988", "0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openList("Numbers " + std::to_string(++n), c.items));
        EXPECT_TRUE(bar().isShown());
        EXPECT_DOUBLE_EQ(bar().share(), 1);
        EXPECT_EQ(bar().openText(), c.open);
        EXPECT_EQ(bar().completedText(), c.completed);
        // Shown as texts on the screen, at the bar's height.
        const Json dump = h.host->dump();
        EXPECT_EQ(dump["totals"]["open"], c.open);
        EXPECT_EQ(dump["totals"]["completed"], c.completed);
        int found = 0;
        for (const Json& t : dump["texts"])
            if (t["text"] == c.open || t["text"] == c.completed) {
                ++found;
                EXPECT_GT(t["y"].get<double>(), lists().Hs - S());
            }
        EXPECT_GE(found, 2);
        closeList();
    }
}

TEST_F(TotalSum_, TickingMovesTheNumberToTheTickedTotalWithin120Ms) {
    ASSERT_TRUE(openList("Shopping numbers", {{"Milk 2"}, {"Eggs 12"}}));
    EXPECT_EQ(bar().openText(), "14");
    EXPECT_EQ(bar().completedText(), "0");

    const std::size_t sounds = h.soundCount();
    h.tap(320, rowY("Eggs 12"));
    // The tick comes with its sound; from then on the totals run to their new values.
    const auto played = h.soundsSince(sounds);
    ASSERT_FALSE(played.empty());
    const double ticked = played.front().time;
    bool between = false;
    while (bar().completedText() != "12" && h.platform->clock.now() - ticked < 500) {
        h.frame();
        const std::string open = bar().openText();
        between = between || (open != "14" && open != "2");
    }
    EXPECT_LE(h.platform->clock.now() - ticked, 120 + FrameTicker::kFrameMs);
    EXPECT_EQ(bar().openText(), "2");
    EXPECT_TRUE(between) << "the totals jumped";
    h.waitMs(600);

    // Reopened, it goes back.
    h.tap(320, rowY("Eggs 12"));
    h.waitMs(400);
    EXPECT_EQ(bar().openText(), "14");
    EXPECT_EQ(bar().completedText(), "0");
}

// The group is right-aligned a third of a row from the edge and shrinks as a whole to fit.
TEST_F(TotalSum_, TotalsTooWideForTheScreenShrinkToFit) {
    const double W = lists().W;
    struct Case {
        const char* digits;
        bool shrinks;
    };
    const Case cases[] = {{"12", false}, {"123456789012345678901234567890", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        ASSERT_TRUE(openList("Wide " + std::to_string(++n),
                             {{std::string("Open ") + c.digits}, {std::string("Done ") + c.digits, true}}));
        EXPECT_EQ(bar().openText(), c.digits);
        EXPECT_EQ(bar().completedText(), c.digits);
        const GroupPtr& totals = bar().totalsGroup();
        const auto& pieces = totals->children();
        double left = W, right = 0;
        for (const auto& p : pieces) {
            const Bounds b = p->screenBounds();
            left = std::min(left, b.xMin);
            right = std::max(right, b.xMax);
        }
        EXPECT_NEAR(right, W - S() / 3, 1);
        if (c.shrinks) {
            EXPECT_LT(totals->xScale, 1);
            EXPECT_NEAR(right - left, W - 1.15 * S(), 1);
        } else {
            EXPECT_EQ(totals->xScale, 1);
            EXPECT_LT(right - left, W - 1.15 * S());
        }
        closeList();
    }
}

// The list leaves the bar's row at its end, so that its last item can be scrolled above it.
TEST_F(TotalSum_, TheScrollRangeGrowsByTheBarsShareUnlessTheSettingIsOff) {
    std::vector<Item> items;
    for (int i = 1; i <= 12; ++i) items.push_back({"Item " + std::to_string(i)});
    struct Case {
        int setting;
        double share;
    };
    const Case cases[] = {{1, 1}, {0, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        h.app->settings().set(Setting::calculator, c.setting);
        ASSERT_TRUE(openList("Long " + std::to_string(++n), items));
        EXPECT_EQ(bar().isShown(), c.setting == 1);
        EXPECT_DOUBLE_EQ(bar().share(), c.share);
        EXPECT_NEAR(restingEnd(), (12 - 8 + c.share) * S() + T(), 1);
        EXPECT_EQ(onScreen(bar().openText()), c.setting == 1);
        closeList();
    }
}

TEST_F(TotalSum_, SwitchedOffWhileShownTheBarGoesWithItsList) {
    ASSERT_TRUE(openList("Before", {{"Milk 2"}}));
    ASSERT_TRUE(bar().isShown());
    h.app->settings().set(Setting::calculator, 0);
    closeList();
    EXPECT_FALSE(bar().isShown());
    EXPECT_DOUBLE_EQ(bar().share(), 0);
    ASSERT_TRUE(openList("After", {{"Eggs 12"}}));
    EXPECT_FALSE(bar().isShown());
    EXPECT_DOUBLE_EQ(bar().share(), 0);
    EXPECT_FALSE(bar().group()->isVisible);
}

TEST_F(TotalSum_, SlidesInWithAListOfNumbersAndOutWithItsClose) {
    auto list = openList("Groceries", {{"Bread 3"}, {"Party", false, {{"Cake 5"}}}});
    ASSERT_TRUE(list);
    EXPECT_EQ(bar().openText(), "3");
    const double Hs = lists().Hs;
    EXPECT_NEAR(bar().group()->y, Hs - S(), 1e-9);

    // A list opened from it brings its own totals.
    tapRow("Party");
    EXPECT_TRUE(bar().isShown());
    EXPECT_EQ(bar().openText(), "5");

    // Closing it slides the bar out with the fold, and back in with the list returned to.
    ASSERT_TRUE(active().close());
    h.waitMs(140);
    EXPECT_GT(bar().share(), 0);
    EXPECT_LT(bar().share(), 1);
    h.waitMs(800);
    EXPECT_TRUE(bar().isShown());
    EXPECT_DOUBLE_EQ(bar().share(), 1);
    EXPECT_EQ(bar().openText(), "3");

    // Back to "My lists", which has none: out, and its texts off the screen.
    closeList();
    EXPECT_FALSE(bar().isShown());
    EXPECT_DOUBLE_EQ(bar().share(), 0);
    EXPECT_NEAR(bar().group()->y, Hs, 1e-9);
    EXPECT_FALSE(onScreen("3"));
}

// The bar's slide-out is part of the close the fingers scrub: let go early, it comes back.
TEST_F(TotalSum_, APinchClosesTheBarWithTheListAndLettingGoEarlyKeepsIt) {
    ASSERT_TRUE(openList("Pinched", {{"Milk 2"}, {"Eggs 12", true}}));
    h.pinch(320, 568, 400, 300, 200, false);
    h.frame();
    EXPECT_LT(bar().share(), 1);  // on its way down with the fingers
    h.up(1, 320, 568 - 150);
    h.up(2, 320, 568 + 150);
    // The fingers' close runs back (280 ms), and the bar is the open list's again.
    h.waitMs(800);
    EXPECT_TRUE(bar().isShown());
    EXPECT_DOUBLE_EQ(bar().share(), 1);
    EXPECT_EQ(bar().completedText(), "12");

    h.pinch(320, 568, 400, 120, 300);
    h.waitMs(600);
    EXPECT_FALSE(bar().isShown());
    EXPECT_DOUBLE_EQ(bar().share(), 0);
}

TEST_F(TotalSum_, RemovingTheLastItemWithNumbersSlidesTheBarOut) {
    auto list = openList("Removals", {{"Milk 2"}, {"Eggs 12"}, {"Bread"}});
    ASSERT_TRUE(list);
    swipeAway("Eggs 12");
    EXPECT_EQ(list->childCount(), 2u);
    EXPECT_TRUE(bar().isShown());
    EXPECT_EQ(bar().openText(), "2");

    swipeAway("Milk 2");
    EXPECT_EQ(list->childCount(), 1u);
    EXPECT_FALSE(list->hasNumbers.value_or(true));
    EXPECT_FALSE(bar().isShown());
    EXPECT_DOUBLE_EQ(bar().share(), 0);
}

}  // namespace
}  // namespace quillet::testing
