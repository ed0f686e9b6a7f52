// The 70 key graphics: lent and given back, never lost or doubled, and what happens when a key
// is made with every record lent. The nearest-key choice.
#include "KeyboardRig.hpp"
#include "keyboard/NearestKey.hpp"

namespace quillet::testing {
namespace {

TEST(KeyGraphicsPool, LendsEachRecordOnceAndTakesBackOnlyItsOwn) {
    KeyboardRig rig;
    KeyGraphicsPool& pool = *rig.pool;
    const std::size_t lentBefore = pool.lentCount();
    auto a = pool.take();
    ASSERT_TRUE(a);
    EXPECT_EQ(pool.lentCount(), lentBefore + 1);
    EXPECT_TRUE(pool.give(a));
    EXPECT_FALSE(pool.give(a));  // already free
    EXPECT_EQ(pool.lentCount(), lentBefore);
    KeyGraphicsPool other(rig.platform.display, "HelveticaNeueLTCom-Bd", 20);
    auto foreign = other.take();
    EXPECT_FALSE(pool.give(foreign));
    EXPECT_FALSE(pool.give(nullptr));
    EXPECT_EQ(pool.freeCount() + pool.lentCount(), 70u);
    EXPECT_TRUE(other.give(foreign));
}

// A showing builds the letter keys hidden by the start-up reset anew; the old ones give their
// records back once they have shrunk away.
TEST(KeyGraphicsPool, ShowingAndSwitchingPagesKeepEveryRecord) {
    KeyboardRig rig;
    EXPECT_EQ(rig.pool->lentCount(), 26u + 5u);
    rig.expectPoolWhole();
    rig.open("a");
    rig.expectPoolWhole();
    EXPECT_EQ(rig.pool->lentCount(), 31u);
    for (int i = 0; i < 6; ++i) {
        rig.tapKey(*rig.keyboard->numericKey());
        rig.expectPoolWhole();
        rig.wait(620);
    }
    rig.wait(1000);
    EXPECT_EQ(rig.pool->lentCount(), 31u);
    rig.keyboard->animateOut();
    rig.wait(1000);
    rig.expectPoolWhole();
    EXPECT_EQ(rig.keyboard->starvedKeys(), 0u);
}

// While a page's keys are still leaving, every record may be lent: a chart opened then takes
// the records of the keys that have been leaving longest, which go at once.
TEST(KeyGraphicsPool, AChartOpenedWhileAPageLeavesTakesTheLeavingKeysRecords) {
    KeyboardRig rig(phoneDevice(), 31);  // Russian: 31 letter keys
    rig.open("а");
    // Russian letters, then the numbers and Russian again while the first ones still shrink.
    rig.keyboard->switchToKeyboard(SymbolPage::NUMERIC, 1);
    rig.keyboard->switchToKeyboard(KeyboardPage::letters(rig.layouts.byNr(31)), 1);
    EXPECT_LE(rig.pool->freeCount(), 70u - 31u - 25u - 5u);
    rig.expectPoolWhole();
    // A chart of ten keys now needs more records than are free.
    rig.keyboard->toLowerCase();
    rig.layoutNumber = 9;
    rig.keyboard->switchToKeyboard(KeyboardPage::letters(rig.layouts.byNr(9)), 1);
    rig.wait(60);
    const std::size_t freeBefore = rig.pool->freeCount();
    const Point o = rig.centre(*rig.key("o"));
    rig.down(o.x, o.y);
    rig.wait(300);
    MonoKeyChart* chart = rig.keyboard->chart();
    ASSERT_TRUE(chart);
    EXPECT_LT(freeBefore, chart->_keys.size());
    for (const auto& k : chart->_keys) EXPECT_TRUE(k->hasGraphics());
    EXPECT_EQ(rig.keyboard->starvedKeys(), 0u);
    rig.expectPoolWhole();
    rig.up(o.x, o.y);
    EXPECT_EQ(rig.text(), "аo");
    rig.wait(1500);
    rig.expectPoolWhole();
    EXPECT_EQ(rig.pool->lentCount(), 26u + 5u);
}

// With every record held and no key leaving, a new key gets none: it draws nothing, takes no
// touch and is counted, and nothing else changes. Here a chart opens on such keys; lifting
// still types the base character.
TEST(KeyGraphicsPool, AKeyMadeWithEveryRecordHeldDrawsNothing) {
    KeyboardRig rig;
    rig.open("a");
    std::vector<std::shared_ptr<KeyGraphics>> held;
    while (auto g = rig.pool->take()) held.push_back(std::move(g));
    const Point e = rig.centre(*rig.key("e"));
    rig.down(e.x, e.y);
    rig.wait(400);
    ASSERT_TRUE(rig.keyboard->chart());
    EXPECT_EQ(rig.keyboard->starvedKeys(), 8u);
    rig.move(e.x + 1, e.y - rig.S * 2);
    rig.up(e.x + 1, e.y - rig.S * 2);
    EXPECT_EQ(rig.text(), "ae");
    for (auto& g : held) EXPECT_TRUE(rig.pool->give(std::move(g)));
    rig.expectPoolWhole();
}

// A key given back and made anew in the same frame in which its last use's shrinking ends:
// the ending, already queued, must not give back the new use's graphics.
TEST(KeyGraphicsPool, AReusedKeyIgnoresTheCallbacksOfItsLastUse) {
    KeyboardRig rig;
    rig.open("a");
    KeyServices services{rig.timeWarp,
                         rig.platform.timers,
                         rig.platform.clock,
                         rig.platform.display,
                         *rig.pool,
                         rig.utf8,
                         rig.color,
                         rig.env,
                         {},
                         0};
    auto key = std::make_shared<MonoKey>(services, rig.keyboard->keyHolder(), 10, 10, 50, 50, "k");
    key->animateIn(100);
    rig.wait(400);
    key->animateOutAndDestroy(1);  // after its 100 ms delay less 100: ends 100 ms from now
    // A newer tween ending in the same update runs its callback first.
    auto marker = std::make_shared<Color>();
    TweenSettings s{.time = 100};
    s.onComplete = [&] {
        key->removeSelf();
        key->assign(rig.keyboard->keyHolder(), 10, 10, 50, 50, "m");
        key->animateIn(0);
    };
    rig.timeWarp.to(marker, {{&Color::r, 0}}, std::move(s));
    rig.wait(400);
    ASSERT_TRUE(key->hasGraphics());
    EXPECT_EQ(key->character(), "m");
    EXPECT_TRUE(key->isShown());
    key.reset();
    rig.expectPoolWhole();
}

TEST(NearestKey, TheAnchorNearestTheDroppedPointWins) {
    const KeyCandidate keys[] = {
        {{0, 0, 50, 50}, false, true},     // anchor (25, 50)
        {{51, 0, 50, 50}, false, true},    // anchor (76, 50)
        {{0, 51, 101, 50}, true, true},    // standard, anchor (50.5, 101)
        {{102, 0, 50, 50}, false, false},  // never chosen
    };
    const std::tuple<double, double, int> cases[] = {
        {20, 30, 0},   // nearest anchor, moved 15 down
        {60, 10, 1},   // on key 1
        {50, 40, 0},   // between the two: (50, 55) is 25 from both anchors, the first wins
        {10, 60, 2},   // inside the standard key: distance 0
        {0, 51, 0},    // on its edge, not strictly inside: nearest anchor
        {140, 20, 1},  // the hidden key's place goes to its neighbour
    };
    for (const auto& [x, y, want] : cases) EXPECT_EQ(nearestKey(keys, x, y), want) << x << "," << y;
    EXPECT_EQ(nearestKey(std::span<const KeyCandidate>(), 1, 1), -1);
}

// On the keyboard itself: a touch in the gap below a key, or on the shadow strip above the
// keys, takes the nearest key; Enter and space win where the finger is on them.
TEST(NearestKey, OnTheKeyboard) {
    KeyboardRig rig;
    rig.open("");
    rig.keyboard->toLowerCase();
    const double top = rig.H - 4 * rig.S;
    const MonoKey& g = *rig.key("g");
    rig.tap(g.x() + g.width() / 2, top + g.y() + g.height() + 0.5);  // the gap under g
    rig.tap(rig.centre(*rig.key("p")).x, top - rig.S / 4);           // the shadow above p
    const MonoKey& enter = *rig.keyboard->returnButton();
    rig.tap(enter.x() + 3, top + enter.y() + 3);
    EXPECT_EQ(rig.text(), "gp");
    EXPECT_FALSE(rig.keyboard->isShown());
}

}  // namespace
}  // namespace quillet::testing
