/*
 * Exercises a pool that lends out display objects by kind and takes them back, using a real
 * Display. The fixture fills the pool and keeps the objects in the order they were added, so a
 * test can tell by index which one it was handed. The first object of a kind is set aside as its
 * fallback; the others wait in a queue, hidden, and become visible when lent.
 */
#include "foundation/DisplayPool.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Display.hpp"

namespace quillet {
namespace {

class DisplayPoolTest : public ::testing::Test {
protected:
    // Adds n rectangles of a kind; the first of a kind becomes its fallback.
    std::vector<DisplayObjectPtr> add(const std::string& kind, int n) {
        std::vector<DisplayObjectPtr> made;
        for (int i = 0; i < n; ++i) {
            // Made without a parent, since adding an object places it inside the pool's own layer.
            made.push_back(display.makeRect(nullptr, 10, 10));
            pool.addDisplayObject(made.back(), kind);
        }
        return made;
    }

    // Must stay declared before the pool, which is built from it; members are also destroyed in
    // reverse, so the pool goes first.
    Display display{320, 480, nullptr, ""};
    DisplayPool pool{display};
};

TEST_F(DisplayPoolTest, ContentLayersAreNested) {
    EXPECT_EQ(pool._pool->parent(), pool._poolHolder.get());
    EXPECT_EQ(pool._poolHolder->parent(), nullptr);
}

TEST_F(DisplayPoolTest, AddedObjectsAreHiddenInsideThePool) {
    const auto bg = add("bg", 3);
    for (const auto& o : bg) {
        EXPECT_FALSE(o->isVisible);
        EXPECT_EQ(o->parent(), pool._pool.get());
    }
    // Three were added and one of them is the fallback, which is not counted as available.
    EXPECT_EQ(pool.availableCount(), 2u);
}

TEST_F(DisplayPoolTest, HandsOutInAddingOrderThenTheSameFallback) {
    const auto bg = add("bg", 4);  // bg[0] is the fallback
    for (int i = 1; i <= 3; ++i) {
        const auto got = pool.requestDisplayObject("bg");
        EXPECT_EQ(got, bg[i]);
        EXPECT_TRUE(got->isVisible);
    }
    for (int i = 0; i < 2; ++i) {
        const auto got = pool.requestDisplayObject("bg");
        EXPECT_EQ(got, bg[0]);
        EXPECT_FALSE(got->isVisible);  // handed out unchanged
    }
    // Five requests were answered but only three count, because the fallback is never on loan.
    EXPECT_EQ(pool.handedOutCount(), 3u);
}

TEST_F(DisplayPoolTest, TheObjectReleasedLongestAgoComesNext) {
    const auto bg = add("bg", 4);
    for (int i = 0; i < 3; ++i) pool.requestDisplayObject("bg");
    // Released in the opposite order to their indexes, so that a pool choosing by adding order
    // would fail here.
    pool.releaseDisplayObject(*bg[3]);
    pool.releaseDisplayObject(*bg[1]);
    EXPECT_FALSE(bg[3]->isVisible);
    EXPECT_EQ(pool.requestDisplayObject("bg"), bg[3]);
    EXPECT_EQ(pool.requestDisplayObject("bg"), bg[1]);
}

// After the request bg[2] waits alone; the release puts bg[1] behind it. If the second release
// queued bg[1] again, the count would be 3 and one object could be lent to two users.
TEST_F(DisplayPoolTest, ReleasingTwiceOrReleasingTheFallbackChangesNothing) {
    const auto bg = add("bg", 3);
    const auto got = pool.requestDisplayObject("bg");
    pool.releaseDisplayObject(*got);
    pool.releaseDisplayObject(*got);
    pool.releaseDisplayObject(*bg[0]);
    EXPECT_EQ(pool.availableCount(), 2u);
    EXPECT_EQ(pool.handedOutCount(), 0u);
    EXPECT_EQ(pool.requestDisplayObject("bg"), bg[2]);
    EXPECT_EQ(pool.requestDisplayObject("bg"), bg[1]);
    EXPECT_EQ(pool.requestDisplayObject("bg"), bg[0]);
}

TEST_F(DisplayPoolTest, KindsAreKeptApartAndASingleObjectIsAlwaysItsOwnFallback) {
    const auto bg = add("bg", 2);
    const auto caramel = add("caramel", 2);
    const auto remove = add("remove", 1);
    EXPECT_EQ(pool.requestDisplayObject("caramel"), caramel[1]);
    EXPECT_EQ(pool.requestDisplayObject("bg"), bg[1]);
    // The only object of a kind is its fallback, so it is handed out again without having been
    // released.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.requestDisplayObject("remove"), remove[0]);
    EXPECT_EQ(pool.requestDisplayObject("unknown"), nullptr);
}

}  // namespace
}  // namespace quillet
