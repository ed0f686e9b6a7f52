// Faults found by trying the list browser, each with the gesture sequence that showed it.
#include "ListTestSupport.hpp"
#include "colour/Palette.hpp"
#include "foundation/DisplayPool.hpp"
#include "graphics/ScrollBar.hpp"

#include <set>

namespace quillet::testing {
namespace {

using BrowserFaults = ListFixture;

ListNodePtr numberedList(const std::string& name, int n, int color) {
    auto list = makeNode(name);
    list->type = NodeKind::group;
    list->color = color;
    for (int i = 1; i <= n; ++i) list->children().push_back(makeItem(name + " " + std::to_string(i)));
    return list;
}

TEST_F(BrowserFaults, TheRootKeepsItsOwnColourAfterTheLoadingClock) {
    // The last colour (5 on a first run) is for new lists; the root is drawn in the neutral colour.
    EXPECT_EQ(h.app->pieChart().lastColor(), 5);
    EXPECT_EQ(*lists()._color, Palette::color(Palette::kNeutral));
    tapRow("My lists");
    tapRow("Shopping list");
    h.pinch(320, 568, 400, 120, 300);
    h.waitMs(600);
    h.pinch(320, 568, 400, 120, 300);
    h.waitMs(600);
    EXPECT_EQ(*lists()._color, Palette::color(Palette::kNeutral));
}

TEST_F(BrowserFaults, ASidewaysSlideThenAPinchStillFoldsTheClosingList) {
    openNewList(12);
    const auto view = lists().active();  // held: the pinch dismantles it
    ListView& v = *view;
    const double y = rowY("Item 3");
    h.down(1, 200, y);
    h.frame();
    h.move(1, 260, y);  // a sideways slide: a swipe is recognised
    ASSERT_TRUE(v.isSwiping());
    h.frame();
    // A second finger pinches the list closed.
    h.down(2, 200, y + 400);
    EXPECT_FALSE(v.isSwiping());  // the second finger ended the swipe
    for (int i = 1; i <= 12; ++i) {
        h.frame();
        h.move(1, 200, y + 10 * i);
        h.move(2, 200, y + 400 - 10 * i);
    }
    ASSERT_TRUE(v.isPinching());
    h.frames(2);
    // Mid-close the rows fold, the lowest first.
    EXPECT_LT(v.windowRows().back()->scale(), 1);
    h.up(2, 200, y + 280);
    h.up(1, 200, y + 120);
    h.waitMs(600);
    EXPECT_NE(lists().active().get(), &v);
    for (const auto& r : v.windowRows()) EXPECT_FALSE(r->hasGraphics());
}

TEST_F(BrowserFaults, ACoveredListsFlingRunningOutLeavesTheScrollBarToTheOpenList) {
    for (int i = 1; i <= 16; ++i)
        h.app->listData().push_back(numberedList("List " + std::to_string(i), 30, 4));
    tapRow("My lists");
    auto myLists = lists().active();
    h.drag(320, 900, 320, 600, 200);  // My lists flings; its stop timer runs for 1500 ms
    h.waitMs(100);
    const auto& rows = myLists->windowRows();
    const auto target = rows[rows.size() / 2];
    const std::string name = *target->node()->text;
    tapRow(name, 400);  // the touch pauses the fling, the lift starts it again, the list opens
    ASSERT_EQ(lists().active()->node()->text, name);
    // Drag the open list and keep the finger down past the covered list's stop time.
    h.down(1, 320, 900);
    for (int i = 1; i <= 100; ++i) {
        h.frame();
        h.move(1, 320, 900 - 3 * i);
    }
    EXPECT_TRUE(lists().scrollBar().visible());
    h.up(1, 320, 600);
}

TEST(BrowserFaultsOnATablet, NoRowOfAClosedListStaysDrawn) {
    TempDir dir;
    DeviceInfo tablet;
    tablet.model = "Nexus 7";
    tablet.platformName = "Android";
    tablet.screenWidth = 800;
    tablet.screenHeight = 1280;
    AppHarness h(dir.str(), tablet);
    h.startAndSettle();
    h.waitMs(400);
    for (int i = 1; i <= 16; ++i)
        h.app->listData().push_back(numberedList("List " + std::to_string(i), 20, 2));
    ListBrowser& lists = h.app->lists();
    ASSERT_EQ(lists.rows, 12);
    const double S = lists.size;
    const auto tapAt = [&](const std::string& text) {
        for (const auto& r : lists.active()->windowRows())
            if (r->node()->text == text) {
                h.tap(400, r->y() + lists.toolsOffset() + S / 2);
                h.waitMs(600);
                return;
            }
        FAIL() << "no row " << text;
    };
    tapAt("My lists");
    std::size_t mostLent = 0;
    for (int round = 0; round < 3; ++round) {
        tapAt("List 5");
        ASSERT_EQ(lists.active()->windowRows().size(), 13u);
        h.pinch(400, 640, 600, 150, 300, false);
        for (int f = 0; f < 20; ++f) {
            h.frame();
            mostLent = std::max(mostLent, lists.rowGraphics().lentCount());
        }
        h.up(1, 400, 565);
        h.up(2, 400, 715);
        h.waitMs(600);
    }
    // Both windows were drawn at once: every one of the pool's row graphics was out.
    EXPECT_EQ(mostLent, static_cast<std::size_t>(ListBrowser::kRowGraphics));
    // Every row graphics on screen belongs to a row of a window; the rest are hidden.
    std::set<const DisplayObject*> held;
    for (const auto& v : lists.views())
        for (const auto& r : v->windowRows())
            if (r->graphics()) held.insert(r->graphics().get());
    for (const auto& child : h.app->pool()._pool->children()) {
        auto g = std::dynamic_pointer_cast<ListViewButtonGraphics>(child);
        if (!g || g == lists.functionGraphics() || g == lists.functionGraphics2() || !g->isVisible) continue;
        EXPECT_TRUE(held.contains(g.get())) << "a ghost row showing " << g->text()->text();
    }
    EXPECT_EQ(lists.rowGraphics().lentCount(), held.size());
}

}  // namespace
}  // namespace quillet::testing
