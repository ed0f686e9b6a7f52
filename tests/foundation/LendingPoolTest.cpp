/*
 * Checks a pool that hands out prepared display objects and takes them back, looking at
 * visibility, order and counts. The fixture fills the pool with three rectangles and keeps its own
 * pointers in made, so a test can tell which object it was lent. One separate test looks only at
 * the parents of the two layers a DisplayPool builds.
 */
#include "foundation/LendingPool.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/DisplayPool.hpp"
#include "platform/display/Display.hpp"

namespace quillet {
namespace {

class LendingPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            made.push_back(display.makeRect(nullptr, 10, 10));
            // Shown on purpose before it is added, so the hidden state the first test finds comes
            // from add.
            made.back()->isVisible = true;
            pool.add(made.back());
        }
    }

    Display display{320, 480, nullptr, ""};
    LendingPool<RectShape> pool;
    std::vector<RectShapePtr> made;
};

TEST(DisplayPool, ContentLayersAreNested) {
    Display display{320, 480, nullptr, ""};
    DisplayPool layers{display};
    EXPECT_EQ(layers._pool->parent(), layers._poolHolder.get());
    EXPECT_EQ(layers._poolHolder->parent(), nullptr);
}

TEST_F(LendingPoolTest, LendsInAddingOrderShownAndHidesWhatComesBack) {
    for (const auto& o : made) EXPECT_FALSE(o->isVisible);
    for (int i = 0; i < 3; ++i) {
        const auto got = pool.lend();
        EXPECT_EQ(got, made[i]);
        EXPECT_TRUE(got->isVisible);
    }
    EXPECT_EQ(pool.lentCount(), 3u);
    // Whatever the borrower did with it, a given-back object is hidden.
    made[1]->isVisible = true;
    pool.giveBack(*made[1]);
    EXPECT_FALSE(made[1]->isVisible);
    EXPECT_EQ(pool.freeCount(), 1u);
}

TEST_F(LendingPoolTest, TheObjectGivenBackLongestAgoComesNext) {
    for (int i = 0; i < 3; ++i) pool.lend();
    // Returned in the order 2, 0 although added as 0, 1, 2: a pool that went by adding order or by
    // the newest return would lend made[0] first and fail here.
    pool.giveBack(*made[2]);
    pool.giveBack(*made[0]);
    EXPECT_EQ(pool.lend(), made[2]);
    EXPECT_EQ(pool.lend(), made[0]);
}

TEST_F(LendingPoolTest, ARunDryPoolLendsNothingAndCountsIt) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.lend());
    EXPECT_EQ(pool.lend(), nullptr);
    EXPECT_EQ(pool.lend(), nullptr);
    EXPECT_EQ(pool.dryLends(), 2u);
    pool.giveBack(*made[1]);
    EXPECT_EQ(pool.lend(), made[1]);
}

TEST_F(LendingPoolTest, GivingBackTwiceOrWhatWasNeverLentChangesNothing) {
    const auto got = pool.lend();
    pool.giveBack(*got);
    pool.giveBack(*got);
    auto stranger = display.makeRect(nullptr, 1, 1);
    stranger->isVisible = true;
    pool.giveBack(*stranger);
    EXPECT_TRUE(stranger->isVisible);
    EXPECT_EQ(pool.freeCount(), 3u);
    EXPECT_EQ(pool.lentCount(), 0u);
    EXPECT_EQ(pool.size(), 3u);
}

}  // namespace
}  // namespace quillet
