#include "ListTestSupport.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/NumberScan.hpp"

namespace quillet::testing {
namespace {

TEST(NumberScan, FindsAtMostTwoRunsOfDigits) {
    struct Case {
        std::string text;
        std::vector<std::string> numbers, prefixes;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"Eggs", {}, {}},
        {"12 eggs", {"12"}, {""}},
        {"Buy 2 x 12 eggs 3", {"2", "12"}, {"Buy ", "Buy 2 x "}},
        {"x12y345z6", {"12", "345"}, {"x", "x12y"}},
        {"one point five 1.5", {"1", "5"}, {"one point five ", "one point five 1."}},
        {"-3 degrees", {"3"}, {"-"}},
        {"Ölçü 7", {"7"}, {"Ölçü "}},
        {"end9", {"9"}, {"end"}},
        {"Eggs 12", {"12"}, {"Eggs "}},
        {"3 x 4 x 5", {"3", "4"}, {"", "3 x "}},
        {"Call 0800 123", {"0800", "123"}, {"Call ", "Call 0800 "}},
        // Digits of other scripts are letters here: Arabic-Indic, fullwidth, Devanagari.
        {"\u0663 \uff14 \u096b", {}, {}},
        {"\u00e9t\u00e9 \uff147", {"7"}, {"\u00e9t\u00e9 \uff14"}},
        {"Order 123456789012345678901234567890 now", {"123456789012345678901234567890"}, {"Order "}},
    };
    for (const Case& c : cases) {
        const FoundNumbers f = searchForNumber(c.text);
        EXPECT_EQ(f.numbers, c.numbers) << c.text;
        EXPECT_EQ(f.prefixes, c.prefixes) << c.text;
    }
}

using Row = ListFixture;

TEST_F(Row, NumberRecordsSitWhereTheNumbersAreDrawn) {
    auto list = openNewList(2);
    auto row1 = row("Item 1");
    ASSERT_TRUE(row1);
    row1->node()->text = "Buy 2 x 12 eggs";
    row1->updateData();
    const auto& numbers = row1->node()->numbers.value();
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0].value, "2");
    EXPECT_EQ(numbers[0].text1, "Buy ");
    EXPECT_EQ(numbers[0].text2, " x 12 eggs");
    EXPECT_EQ(numbers[1].text2, " eggs");
    EXPECT_GT(numbers[0].x, S() / 4);
    EXPECT_GT(numbers[1].x, numbers[0].x + numbers[0].width);
    EXPECT_GT(numbers[0].width, 0);
    EXPECT_TRUE(list->hasNumbers.value_or(false));

    row1->node()->text = "No digits";
    row1->updateData();
    EXPECT_TRUE(row1->node()->numbers->empty());
    EXPECT_FALSE(list->hasNumbers.value_or(true));
}

// A store written on another screen holds the numbers' places as that screen drew them: a row
// shown here measures them again, so its plates and taps sit on the digits it draws.
TEST_F(Row, StoredNumbersAreMeasuredForThisScreen) {
    auto list = makeNode("Carried");
    list->type = NodeKind::group;
    list->color = 4;
    auto milk = makeItem("Milk 23");
    milk->numbers = std::vector<NumberEntry>{
        NumberEntry{.value = "23", .text1 = "Milk ", .text2 = "", .x = 1, .y = 1, .width = 1, .height = 1}};
    list->children().push_back(milk);
    h.app->listData().push_back(list);
    tapRow("My lists");
    openListFromMyLists("Carried");
    const NumberEntry& e = milk->numbers->at(0);
    EXPECT_EQ(e.value, "23");
    EXPECT_GT(e.x, S() / 4);
    EXPECT_GT(e.width, 1);
    EXPECT_GT(e.height, 1);
}

TEST_F(Row, ListsUnderMyListsAreNotScannedForNumbers) {
    tapRow("My lists");
    auto todos = row("Todos");
    ASSERT_TRUE(todos);
    todos->node()->text = "Todos 2026";
    todos->updateData();
    EXPECT_FALSE(todos->node()->numbers.has_value());
}

TEST_F(Row, FlipPlaysItsSoundAtAPitchFromItsDelay) {
    openNewList(3);
    struct Case {
        double delay, pitch;
    };
    for (const Case c : {Case{0, 1}, Case{240, 1.48}}) {
        auto r = row("Item 2");
        ASSERT_TRUE(r);
        const double y0 = r->y();
        auto old = std::make_shared<ListNode>(*r->node());
        old->text = "Old text";
        int halfWays = 0, completions = 0;
        const std::size_t from = h.soundCount();
        r->flip(
            c.delay, FakeRecord{old, false}, [&] { ++completions; }, [&](ListViewButton&) { ++halfWays; });
        EXPECT_EQ(r->graphics()->text()->text(), "Old text");
        h.waitMs(c.delay + 200);
        const auto sounds = h.soundsSince(from);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].name, "flip");
        EXPECT_NEAR(sounds[0].pitch, c.pitch, 1e-9);
        EXPECT_EQ(halfWays, 1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(r->graphics()->text()->text(), "Item 2");
        EXPECT_NEAR(r->y(), y0, 1e-9);
        EXPECT_NEAR(r->scale(), 1, 1e-9);
    }
}

TEST_F(Row, GraphicsShowWhatTheNodeIs) {
    auto list = makeNode("Mixed");
    list->type = NodeKind::group;
    list->color = 4;
    auto longItem = makeItem(std::string(40, 'W'));
    auto timed = makeItem("Water the plants");
    timed->timer = 600;
    timed->id.emplace(std::in_place_type<std::int64_t>, 77);
    auto plain = makeNode("A plain node");
    auto emptyList = makeNode("Empty list");
    emptyList->type = NodeKind::group;
    list->children() = {longItem, timed, plain, emptyList};
    h.app->listData().push_back(list);
    tapRow("My lists");
    openListFromMyLists("Mixed");

    auto g = [&](const ListNodePtr& n) {
        for (const auto& r : active().windowRows())
            if (r->node() == n) return r->graphics();
        return std::shared_ptr<ListViewButtonGraphics>();
    };
    // Forty characters show their first thirty, narrowed to three quarters of the screen.
    EXPECT_EQ(h.app->utf8().len(g(longItem)->text()->text()), 30);
    EXPECT_NEAR(g(longItem)->text()->width() * g(longItem)->text()->xScale, 0.75 * lists().W, 1e-6);
    EXPECT_TRUE(g(longItem)->emptyCheck()->isVisible);
    // An item with a reminder shows no check box.
    EXPECT_FALSE(g(timed)->emptyCheck()->isVisible);
    EXPECT_FALSE(g(timed)->filledCheck()->isVisible);
    // A plain node: its text only.
    EXPECT_FALSE(g(plain)->emptyCheck()->isVisible);
    EXPECT_FALSE(g(plain)->information()->isVisible);
    EXPECT_FALSE(g(plain)->overlay()->isVisible);
    // An empty list: 0/0, its text faded towards half opacity as far as it stays legible.
    EXPECT_EQ(g(emptyList)->information()->text(), "0/0");
    EXPECT_TRUE(g(emptyList)->information()->isVisible);
    EXPECT_GE(g(emptyList)->text()->alpha, 0.5);
    EXPECT_LT(g(emptyList)->text()->alpha, 0.9);
    // Items take their list's colour; a short text is not scaled.
    EXPECT_EQ(timed->color, 4);
    EXPECT_EQ(g(timed)->text()->xScale, 1);
}

TEST_F(Row, TickingRedrawsTheBandAtTheEndOfTheTick) {
    auto list = openNewList(2);
    auto r = row("Item 1");
    auto g = r->graphics();
    EXPECT_EQ(g->overlay()->alpha, 1);
    EXPECT_EQ(g->filledCheck()->alpha, 0);
    tapRow("Item 1", 100);  // the tick animates for 170 ms
    EXPECT_EQ(g->overlay()->alpha, 1);
    h.waitMs(200);
    EXPECT_EQ(g->overlay()->alpha, 0);
    EXPECT_EQ(g->filledCheck()->alpha, 1);
    EXPECT_GE(g->text()->alpha, 0.5);  // faded, as far as it stays legible
    EXPECT_LT(g->text()->alpha, 0.9);
    EXPECT_EQ(list->completed, 1);
}

TEST_F(Row, GesturesHandOverWhereTheirActionsTakeOver) {
    openNewList(12);
    ListView& v = active();
    recordHandOvers();
    const int& creates = handOvers.creates;
    const int& spreads = handOvers.spreads;
    const int& swipes = handOvers.swipes;
    const int& swipeEnds = handOvers.swipeEnds;

    // Pulled down from the top band and let go: the create takes over; the edit it opens is
    // ended at once, which takes the empty item away again.
    h.drag(320, 60, 320, 400, 300);
    EXPECT_EQ(creates, 1);
    h.waitMs(600);
    h.app->keyboard().animateOut();
    h.waitMs(1600);
    // Pulled down from lower down: nothing to create.
    h.drag(320, 500, 320, 900, 300);
    EXPECT_EQ(creates, 1);
    h.waitMs(1600);
    // Two fingers spreading.
    h.pinch(320, 500, 100, 400, 200);
    EXPECT_EQ(spreads, 1);
    h.waitMs(800);
    h.app->keyboard().animateOut();
    h.waitMs(1600);
    // A sideways swipe on a row.
    h.drag(100, rowY("Item 3"), 400, rowY("Item 3"), 200);
    EXPECT_GT(swipes, 0);
    EXPECT_GE(swipeEnds, 1);  // the lift, and the recogniser's far-off end after it
    EXPECT_FALSE(v.isMoving());
}

}  // namespace
}  // namespace quillet::testing
