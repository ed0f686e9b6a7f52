/*
 * Drives list views by simulated touches, and in places by setting scroll and fold values
 * directly, then reads back window rows, stored node values, colours and sounds. Many expected
 * numbers follow from a screen of 8 rows and a 20 pixel limit within which a touch is still a tap.
 * A lift can start a fling that runs for 1500 ms, so gestures are often followed by a wait of 1600
 * ms or more before the next one. Sound counts and gesture recorders are set up after the list
 * under test is reached, which keeps the taps leading there out of the results.
 */
#include <cmath>

#include "ListTestSupport.hpp"
#include "colour/Palette.hpp"
#include "foundation/DisplayPool.hpp"
#include "list/TouchGesture.hpp"

namespace quillet::testing {
namespace {

using ListView_ = ListFixture;

// Positions of the window rows, as 1-based indices.
std::vector<int> windowPositions(const ListView& v) {
    // Keeps the window's own order, so a comparison with range() also catches gaps, repeats and
    // rows out of order.
    std::vector<int> out;
    for (const auto& r : v.windowRows()) out.push_back(r->position());
    return out;
}

// Both ends are included: range(5, 13) has nine numbers. An end below the start gives an empty
// result.
std::vector<int> range(int a, int b) {
    std::vector<int> out;
    for (int i = a; i <= b; ++i) out.push_back(i);
    return out;
}

TEST_F(ListView_, RootShowsMyListsAndSettings) {
    // Asserted, not just expected, because the next lines index into the window rows.
    ASSERT_EQ(active().windowRows().size(), 2u);
    EXPECT_EQ(active().windowRows()[0]->node()->text, "My lists");
    EXPECT_EQ(active().windowRows()[1]->node()->text, "Settings");
    EXPECT_TRUE(active().isActive());
    EXPECT_EQ(lists().background()->alpha, 1);
}

TEST_F(ListView_, WindowFollowsTheFirstSlotFormula) {
    openNewList(30);
    ListView& v = active();
    ASSERT_EQ(v.node()->text, "Numbered");
    const double s = S();
    struct Case {
        double scroll;
        std::vector<int> window;
    };
    // For n = 30 and R = 8 this is the scroll at which the last row's lower edge meets the bottom
    // of the screen.
    const double end = 22 * s;  // (n − R) × S
    // At 5 * s, position 5 stands at (5 - 1) * s - 5 * s = -s, just above the top edge, and
    // position 13 stands at 7 * s, in the bottom slot. The window therefore still includes the row
    // that has just left the screen at the top. A negative scroll starts at position 1 as well.
    const Case cases[] = {
        {0, range(1, 9)},
        {s / 2, range(1, 9)},  // half of the first row at the top, the ninth partly at the bottom
        {5 * s, range(5, 13)},
        {end, range(22, 30)},  // cut at n
        {-40, range(1, 9)},
    };
    for (const Case& c : cases) {
        v.scrollTo(c.scroll);
        v.update();
        EXPECT_EQ(windowPositions(v), c.window) << "scroll " << c.scroll;
        for (const auto& r : v.windowRows()) {
            EXPECT_TRUE(r->hasGraphics());
            // The scroll is not limited here: at -40 the first row stands 40 pixels below the top.
            EXPECT_DOUBLE_EQ(r->y(), (r->position() - 1) * s - c.scroll);
        }
        // Rows that left the window gave their graphics back.
        for (std::size_t i = 0; i < v.entries().size(); ++i) {
            // An entry may have no row at all, so the pointer is checked before its position is
            // read.
            const auto& row = v.entries().liveRow(i);
            if (row && std::find(c.window.begin(), c.window.end(), row->position()) == c.window.end()) {
                EXPECT_FALSE(row->hasGraphics()) << row->position();
            }
        }
    }
}

TEST_F(ListView_, ExactlyREntriesAlwaysStartAtTheFirstSlot) {
    openNewList(8);
    ListView& v = active();
    // 300 is more than two row heights of 142, yet the first two rows must stay in the window, and
    // -100 must not drop any at the other end.
    for (double scroll : {0.0, 50.0, 300.0, -100.0}) {
        v.scrollTo(scroll);
        v.update();
        EXPECT_EQ(windowPositions(v), range(1, 8)) << scroll;
    }
}

TEST_F(ListView_, DraggingPastTheEndsIsCompressed) {
    openNewList(30);
    ListView& v = active();
    const double s = S();
    const double M = 22 * s + T();  // the bar takes a row from the screen
    struct Case {
        double startScroll;
        double fingerTravel;  // downwards, beyond the 20 px that start the scroll
        double expected;
    };
    // Beyond an end, a travel of 100 moves the list by 100 to the power 0.9, about 63 pixels. Away
    // from the end, back into the list, it moves the full 100. Each end is tried in both
    // directions.
    const Case cases[] = {
        {0, 100, -std::pow(100, 0.9)},
        {0, -100, 100},
        {M, -100, M + std::pow(100, 0.9)},
        {M, 100, M - 100},
    };
    for (const Case& c : cases) {
        v.scrollTo(c.startScroll);
        v.update();
        h.down(1, 320, 500);
        h.move(1, 320, 500 + (c.fingerTravel > 0 ? 21 : -21));  // the scroll starts here
        ASSERT_TRUE(v.isMoving());
        // Travel is measured from where the scroll began, so the 21 pixels that started it do not
        // show up in the expected scroll.
        h.move(1, 320, 500 + (c.fingerTravel > 0 ? 21 : -21) + c.fingerTravel);
        EXPECT_NEAR(v.scroll(), c.expected, 1e-9) << c.startScroll << " " << c.fingerTravel;
        h.up(1, 320, 500 + c.fingerTravel);
        // Lets the fling and the spring back run out, or they would move the scroll that the next
        // case sets.
        h.waitMs(1600);
    }
}

TEST_F(ListView_, ShortListDragsUpOnlyAgainstCompressionAndSpringsBack) {
    openNewList(5);
    ListView& v = active();
    h.down(1, 320, 600);
    h.move(1, 320, 579);
    // The first move passes the 20 pixel limit by one, and this one adds the 100 that count. Five
    // rows do not fill the screen, so any scroll above 0 is already past the end and is compressed
    // to about 63.
    h.move(1, 320, 479);
    EXPECT_NEAR(v.scroll(), std::pow(100, 0.9), 1e-9);
    h.up(1, 320, 479);
    EXPECT_TRUE(v.isScrolling());
    h.waitMs(1000);
    EXPECT_NEAR(v.scroll(), 0, 0.5);
    h.waitMs(600);
    EXPECT_FALSE(v.isScrolling());  // the fling stops 1500 ms after the lift
    // The spring may come to rest slightly to either side of 0, but the node must not store the
    // negative side.
    EXPECT_EQ(v.node()->scroll, std::max(0.0, v.scroll()));
}

TEST_F(ListView_, LongListSpringsBackFromBeyondItsEnd) {
    openNewList(30);
    ListView& v = active();
    const double M = 22 * S() + T();
    v.scrollTo(M);
    v.update();
    // The list stands at its end already, so the whole upward drag goes into the compressed range.
    h.drag(320, 900, 320, 400, 200);
    EXPECT_GT(v.scroll(), M);
    h.waitMs(1600);
    EXPECT_NEAR(v.scroll(), M, 1);
    // A pull down below the top never stores a negative scroll.
    v.scrollTo(0);
    v.update();
    h.drag(320, 300, 320, 900, 200, false);
    h.frame();
    // The finger is lifted only below, so this reads the value stored in the middle of the pull. A
    // missing value becomes -1, which can never equal the right side and so fails the check.
    EXPECT_EQ(v.node()->scroll.value_or(-1), std::max(0.0, v.scroll()));
    h.up(1, 320, 900);
    h.waitMs(1600);
    EXPECT_NEAR(v.scroll(), 0, 1);
}

TEST_F(ListView_, TapToleratesTwentyPixelsNotTwentyOne) {
    auto list = openNewList(3);
    ListView& v = active();
    struct Case {
        double dx, dy;
        bool ticks;
    };
    // The limit holds for each axis by itself: the move by -20 and 20 covers about 28 pixels in a
    // straight line and still ticks.
    const Case cases[] = {{0, 0, true},   {20, 0, true},  {0, 20, true},  {-20, 20, true},
                          {21, 0, false}, {0, 21, false}, {0, -21, false}};
    for (const Case& c : cases) {
        // The cases share one item and each tap flips it, so a case compares before and after
        // instead of expecting a fixed state.
        const auto before = (*list->data)[1]->completed.value_or(0);
        const double y = rowY("Item 2");
        h.down(1, 300, y);
        h.frame();
        h.move(1, 300 + c.dx, y + c.dy);
        h.frame();
        h.up(1, 300 + c.dx, y + c.dy);
        h.waitMs(1700);
        const auto after = (*list->data)[1]->completed.value_or(0);
        EXPECT_EQ(after != before, c.ticks) << c.dx << "," << c.dy;
        // The cases beyond the limit scroll the list, so it is put back for the next one.
        v.scrollTo(0);
        v.update();
    }
}

TEST_F(ListView_, AMovedTapTicksTheRowUnderTheEndPoint) {
    auto list = openNewList(3);
    const double y1 = rowY("Item 1");
    // Half a row below the middle is the border between the two rows. The touch lands 5 pixels
    // above it and ends 10 below.
    h.down(1, 300, y1 + S() / 2 - 5);
    h.move(1, 300, y1 + S() / 2 + 10);  // 15 px down, onto Item 2
    h.up(1, 300, y1 + S() / 2 + 10);
    // An item on screen holds a stored 0 and not an empty value, which would not compare equal to
    // 0.
    EXPECT_EQ((*list->data)[0]->completed, 0);
    EXPECT_EQ((*list->data)[1]->completed, 1);
}

TEST_F(ListView_, PressAndHoldArmsAfter300ms) {
    openNewList(3);
    ListView& v = active();
    recordHandOvers();
    // A reference, so later reads see the recorder's current count.
    const int& reorders = handOvers.reorders;
    const double y = rowY("Item 2");

    h.down(1, 300, y);
    EXPECT_TRUE(v.isHoldArmed());
    h.waitMs(280);  // 17 frames: 283 ms
    EXPECT_EQ(reorders, 0);
    // Together the two waits pass the 300 ms, and the hold fires while the finger is still down.
    h.waitMs(20);
    EXPECT_EQ(reorders, 1);
    h.up(1, 300, y);
    h.waitMs(100);

    // A scroll or a swipe before the hold disarms it.
    for (double dx : {0.0, 25.0}) {
        h.down(1, 300, y);
        // With dx 0 the finger goes 25 pixels down and starts a scroll; with dx 25 it goes
        // sideways and starts a swipe.
        h.move(1, 300 + dx, y + (dx ? 0 : 25));
        EXPECT_FALSE(v.isHoldArmed()) << dx;
        h.waitMs(400);
        h.up(1, 300 + dx, y);
        h.waitMs(1600);
    }
    // Both touches then lasted longer than a hold needs, so an unchanged count shows that it was
    // really disarmed.
    EXPECT_EQ(reorders, 1);
}

TEST_F(ListView_, LockedListsNeitherHoldNorSwipe) {
    tapRow("Settings");
    tapRow("Sound");
    ListView& v = active();
    ASSERT_TRUE(v.node()->locked);
    recordHandOvers();
    const int& reorders = handOvers.reorders;
    const double y = rowY("Interface sounds");
    h.down(1, 300, y);
    // Checked before the finger moves, since a move beyond the limit would disarm the hold in any
    // list.
    EXPECT_FALSE(v.isHoldArmed());
    h.move(1, 340, y);
    EXPECT_FALSE(v.isSwiping());
    h.waitMs(400);
    h.up(1, 340, y);
    EXPECT_EQ(reorders, 0);
}

TEST_F(ListView_, SwipeAndScrollExcludeEachOther) {
    openNewList(12);
    ListView& v = active();
    const double y = rowY("Item 3");
    // Both thresholds crossed by one event: the swipe wins.
    h.down(1, 300, y);
    // Both axes go 30 pixels in one event, so neither the swipe nor the scroll can start before
    // the other.
    h.move(1, 330, y + 30);
    EXPECT_TRUE(v.isSwiping());
    EXPECT_FALSE(v.isMoving());
    h.move(1, 330, y + 200);
    EXPECT_FALSE(v.isMoving());
    h.up(1, 330, y + 200);
    h.waitMs(1600);
    // A scroll first, then sideways: stays a scroll.
    h.down(1, 300, y);
    h.move(1, 300, y + 30);
    h.move(1, 400, y + 30);
    EXPECT_TRUE(v.isMoving());
    EXPECT_FALSE(v.isSwiping());
    h.up(1, 400, y + 30);
}

TEST_F(ListView_, SecondFingerAndEveryLiftEndTheGesture) {
    auto list = openNewList(12);
    ListView& v = active();
    const double y = rowY("Item 2");
    h.down(1, 300, y);
    h.move(1, 300, y + 40);
    ASSERT_TRUE(v.isMoving());
    const double scrollAtSecondFinger = v.scroll();
    h.down(2, 300, y + 400);
    EXPECT_FALSE(v.isMoving());  // the cancel "ended" arrived
    // The first finger goes 100 pixels further after the second one landed, and the list must not
    // follow it.
    h.move(1, 300, y + 140);
    EXPECT_EQ(v.scroll(), scrollAtSecondFinger);  // no more single-finger touches
    h.up(2, 300, y + 400);
    h.up(1, 300, y + 140);
    h.waitMs(1600);
    // The two fingers lift one after the other over rows of the list, and neither lift may count
    // as a tap.
    for (const auto& child : *list->data) EXPECT_FALSE(child->isCompleted()) << *child->text;
}

TEST_F(ListView_, FoldLayoutUnfoldsBottomRowFirst) {
    openNewList(12);
    ListView& v = active();
    ASSERT_EQ(v.windowRows().size(), 9u);
    struct Case {
        double sigma;
        std::vector<double> scales;
    };
    // The fold value times the number of rows says how many are unfolded, counted from the bottom.
    // For 0.5 that is 4.5 of nine: the last four stand at 1, the fifth from the bottom at 0.5 and
    // the top four at 0.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0.5, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
        {1.0 / 9, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {1, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // foldValue() gives a pointer to a member, which is applied to this view to write the
        // value. The rows take it up only in onAnimate().
        v.*ListView::foldValue() = c.sigma;
        v.onAnimate();
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_NEAR(v.windowRows()[i]->scale(), c.scales[i], 1e-9)
                << "sigma " << c.sigma << " row " << i + 1;
        // Rows stack on each other's folded heights.
        for (std::size_t i = 1; i < 9; ++i)
            EXPECT_NEAR(v.windowRows()[i]->y(),
                        v.windowRows()[i - 1]->y() + v.windowRows()[i - 1]->scale() * S(), 1e-9);
    }
    v.*ListView::foldValue() = 1;
    v.onAnimate();
}

TEST_F(ListView_, OneRowUnfoldsWithTheViewsScale) {
    openNewList(1);
    ListView& v = active();
    // With a single row the product is the fold value itself, so the row's scale has to equal it.
    v.*ListView::foldValue() = 0.3;
    v.onAnimate();
    EXPECT_NEAR(v.windowRows()[0]->scale(), 0.3, 1e-12);
    v.*ListView::foldValue() = 1;
    v.onAnimate();
}

TEST_F(ListView_, OpeningAListPlaysItsSoundsAndTakesItsColour) {
    tapRow("My lists");
    // Taken after "My lists" is open, so the sounds compared below belong to the second tap alone.
    const std::size_t from = h.soundCount();
    tapRow("Shopping list");
    const auto sounds = h.soundsSince(from);
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].name, "click");
    EXPECT_EQ(sounds[0].pitch, 8);
    EXPECT_EQ(sounds[1].name, "remove");
    EXPECT_EQ(sounds[1].pitch, 1.2);
    EXPECT_EQ(active().node()->text, "Shopping list");
    EXPECT_EQ(*lists()._color, Palette::color(3));
    // The list above is covered: animating, inactive, no graphics.
    auto parent = active().parentView();
    ASSERT_TRUE(parent);
    EXPECT_TRUE(parent->isAnimating());
    EXPECT_FALSE(parent->isActive());
    EXPECT_TRUE(parent->windowRows().empty());
    // Items are drawn in their list's colour.
    EXPECT_EQ(row("Eggs")->node()->color, 3);
}

TEST_F(ListView_, TickingCountsAndCelebratesOnce) {
    auto list = openNewList(3, "Three");
    std::size_t from = h.soundCount();
    tapRow("Item 1");
    tapRow("Item 2");
    EXPECT_EQ(list->completed, 2);
    auto sounds = h.soundsSince(from);
    ASSERT_EQ(sounds.size(), 2u);
    for (const auto& s : sounds) {
        EXPECT_EQ(s.name, "remove");
        EXPECT_GE(s.pitch, 3);
        EXPECT_LT(s.pitch, 3.6);
    }
    from = h.soundCount();
    // This tick completes the list, so a finishing sound follows the ordinary tick sound.
    tapRow("Item 3");
    sounds = h.soundsSince(from);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1].name, "finished-1");
    EXPECT_EQ(list->completed, 3);

    from = h.soundCount();
    tapRow("Item 3");  // unticked
    sounds = h.soundsSince(from);
    ASSERT_EQ(sounds.size(), 1u);
    // Unticking has its own fixed pitch, below the range from 3 to 3.6 that the ticks above fall
    // into.
    EXPECT_EQ(sounds[0].pitch, 2);
    EXPECT_EQ(list->completed, 2);
    from = h.soundCount();
    tapRow("Item 3");
    sounds = h.soundsSince(from);
    ASSERT_EQ(sounds.size(), 2u);
    // Completing the list a second time plays a different finishing sound from the first.
    EXPECT_EQ(sounds[1].name, "finished-2");
}

// A tapped item is announced with its node, already toggled; opening a list announces nothing.
TEST_F(ListView_, ATappedItemIsAnnouncedWithItsNode) {
    // The ticked state is copied at the moment of the event. Both events carry the same node, so
    // reading it afterwards would give the final state twice.
    std::vector<std::pair<ListNodePtr, bool>> announced;  // node, ticked when announced
    const auto listen = [&](ListView& view) {
        view.addEventListener(ListViewEvent::onClick, &announced, [&](const ListViewEventRecord& e) {
            announced.emplace_back(e.data, e.data && e.data->isCompleted());
        });
    };
    listen(active());
    openNewList(2, "Two");  // through "My lists", a row of the root view
    EXPECT_TRUE(announced.empty());
    listen(active());
    const ListNodePtr item = row("Item 2")->node();
    tapRow("Item 2");
    tapRow("Item 2");
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0], std::pair(item, true));
    EXPECT_EQ(announced[1], std::pair(item, false));
}

TEST_F(ListView_, LockedListsToggleButNeverCelebrate) {
    auto list = makeNode("Locked");
    list->locked = true;
    list->children().push_back(makeItem("A"));
    list->children().push_back(makeItem("B"));
    lists().getInstance()->setActive(false);
    // The node is not in the application's list data, so no tap could open it and the view is made
    // directly.
    auto view = lists().createView(list, nullptr);
    h.waitMs(400);
    const std::size_t from = h.soundCount();
    tapRow("A");
    tapRow("B");
    EXPECT_EQ(list->completed, 2);
    // Both items are ticked by now, which in an unlocked list would have added a finishing sound.
    for (const auto& s : h.soundsSince(from)) EXPECT_EQ(s.name, "remove");
    // A locked item cannot be toggled at all.
    (*list->data)[0]->locked = true;
    tapRow("A");
    EXPECT_EQ((*list->data)[0]->completed, 1);
}

TEST_F(ListView_, LanguageListKeepsExactlyOneTick) {
    tapRow("Settings");
    tapRow("Language");
    ListView& v = active();
    ASSERT_TRUE(v.node()->single);
    int clicks = 0;
    // Replaces the handler on the node, so the taps are only counted here.
    v.node()->onClick = [&](ListViewButton&) { ++clicks; };
    const std::string first = *v.windowRows()[0]->node()->text;
    const std::string second = *v.windowRows()[1]->node()->text;
    tapRow(first);
    tapRow(second);
    tapRow(second);  // tapping the ticked one keeps it ticked
    // The handler runs on every tap, including the last one, which changes no tick.
    EXPECT_EQ(clicks, 3);
    int ticked = 0;
    for (const auto& child : *v.node()->data) ticked += child->isCompleted() ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(row(second)->node()->isCompleted());
}

TEST_F(ListView_, RowDefaultsComeFromTheListAndTheCounter) {
    auto list = makeNode("Coloured");
    list->type = NodeKind::group;
    list->color = 3;
    auto item = makeItem("Odd colour");
    // Differs from the list's colour, so the check below shows that the list's colour replaces an
    // item's own.
    item->color = 7;
    list->children().push_back(item);
    auto bare = makeNode("Bare list");
    bare->type = NodeKind::group;
    h.app->listData().push_back(list);
    h.app->listData().push_back(bare);
    // Set before "My lists" opens, because the list without a colour takes its colour from here
    // when its row is made.
    h.app->pieChart().setLastColor(8);
    tapRow("My lists");
    openListFromMyLists("Coloured");
    EXPECT_EQ(item->color, 3);
    EXPECT_EQ(item->completed, 0);
    ASSERT_TRUE(item->id);
    const auto id = std::get<std::int64_t>(*item->id);
    // The item was the latest to get an id, so the counter has to stand directly behind it.
    EXPECT_EQ(h.app->nextId(), id + 1);
    EXPECT_EQ(bare->color, 8);  // lists under "My lists" keep their own colour, or take the last one
}

TEST_F(ListView_, PinchingTogetherClosesTheListAndLettingGoEarlyReopensIt) {
    tapRow("My lists");
    tapRow("Shopping list");
    auto shopping = lists().active();
    ASSERT_EQ(shopping->node()->text, "Shopping list");

    // A little: abandoned, the list stands fully open again.
    h.pinch(320, 568, 400, 350, 200);
    EXPECT_FALSE(shopping->isPinching());
    h.waitMs(500);
    EXPECT_EQ(lists().active(), shopping);
    EXPECT_TRUE(shopping->isActive());
    EXPECT_FALSE(shopping->isAnimating());
    // The pinch had begun to fold the list, so both the view's fold and the scale of each row have
    // to be back at 1.
    EXPECT_NEAR(shopping->foldScale(), 1, 1e-9);
    for (const auto& r : shopping->windowRows()) EXPECT_NEAR(r->scale(), 1, 1e-9);
    EXPECT_EQ(*lists()._color, Palette::color(3));
    auto myLists = shopping->parentView();
    ASSERT_TRUE(myLists);
    EXPECT_TRUE(myLists->windowRows().empty());

    // Far: committed, the list folds into its row.
    h.pinch(320, 568, 400, 120, 300);
    h.waitMs(600);
    EXPECT_EQ(lists().active(), myLists);
    EXPECT_TRUE(myLists->isActive());
    EXPECT_FALSE(myLists->isAnimating());
    EXPECT_EQ(myLists->windowRows().size(), 4u);
    for (const auto& r : myLists->windowRows()) EXPECT_NEAR(r->alpha(), 1, 1e-9);
    // A closed list must leave the browser's views altogether, not just become inactive.
    EXPECT_EQ(std::find(lists().views().begin(), lists().views().end(), shopping), lists().views().end());
    EXPECT_EQ(*lists()._color, Palette::color(Palette::kNeutral));
}

TEST_F(ListView_, PinchAtTheRootDoesNothing) {
    auto root = lists().active();
    // Goes further than the pinch from 400 to 120 that closes a list in the test above, so a pinch
    // that is too short cannot explain why nothing happens.
    h.pinch(320, 568, 400, 100, 300);
    h.waitMs(500);
    EXPECT_EQ(lists().active(), root);
    EXPECT_EQ(root->windowRows().size(), 2u);
}

TEST_F(ListView_, SettingsCheckBoxesWriteTheSettings) {
    tapRow("Settings");
    tapRow("Sound");
    EXPECT_EQ(h.app->settings().get(Setting::mainVolume), 1);
    tapRow("Interface sounds");
    EXPECT_EQ(h.app->settings().get(Setting::mainVolume), 0);
    const std::size_t from = h.soundCount();
    tapRow("Keyboard sounds");
    EXPECT_EQ(h.app->settings().get(Setting::keyboardVolume), 0);
    EXPECT_TRUE(h.soundsSince(from).empty());  // the interface is silent now
    tapRow("Interface sounds");
    EXPECT_EQ(h.app->settings().get(Setting::mainVolume), 1);
    tapRow("Keyboard sounds");
    // Counts from before the silent tap. That tap added nothing, so whatever is found here came
    // from the two taps after it.
    EXPECT_FALSE(h.soundsSince(from).empty());
}

TEST_F(ListView_, TouchDuringAFlingPausesItAndATapResumesIt) {
    openNewList(40);
    ListView& v = active();
    h.drag(320, 900, 320, 300, 120);
    h.waitMs(50);
    ASSERT_TRUE(v.isScrolling());
    const double speed = v.speed();
    // Without any speed the list would stand still after the lift as well, and the last check
    // could not tell a resumed fling from a stopped one.
    ASSERT_NE(speed, 0);
    h.down(1, 320, 500);
    EXPECT_FALSE(v.isScrolling());
    const double held = v.scroll();
    h.waitMs(100);
    // The fling is held for as long as the finger rests, so time passing must not move the list.
    EXPECT_EQ(v.scroll(), held);
    h.up(1, 320, 500);
    EXPECT_TRUE(v.isScrolling());
    // The lift only starts the fling again; the scroll changes as frames run.
    h.frames(2);
    EXPECT_NE(v.scroll(), held);
}

}  // namespace
}  // namespace quillet::testing
