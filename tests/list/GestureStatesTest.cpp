/*
 * Drives the small state objects behind the list gestures directly with plain numbers, with no
 * application or clock running. Frames are simulated by calling sample or step once per frame, so
 * the results depend on the order of those calls. The fling and gap tests carry state from one
 * call to the next, while the pull cases start afresh.
 */
#include "list/GestureStates.hpp"

#include <gtest/gtest.h>

namespace quillet::testing {
namespace {

TEST(Fling, FollowsTheFingerAThirdOfTheWayEachFrame) {
    Fling f;
    f.grab(500);
    f.follow(530);  // 30 px down in the first frame
    f.sample();
    EXPECT_DOUBLE_EQ(f.speed(), 10);
    f.sample();  // the finger stood still
    // The speed moves a third of the way to the latest movement: 0 + (30 - 0) / 3 = 10, then 10 +
    // (0 - 10) / 3, about 6.67.
    EXPECT_DOUBLE_EQ(f.speed(), 10 - 10.0 / 3);
}

TEST(Fling, DecaysByATenthEachFrameAndCoversTenTimesItsSpeed) {
    Fling f;
    f.launch(45);
    double travelled = 0, last = 45;
    for (int frame = 0; frame < 400; ++frame) {
        const double d = f.step();
        EXPECT_LE(d, last);
        last = d;
        travelled += d;
    }
    // The first step returns the full 45, then 40.5, 36.45 and so on: 45 / (1 - 0.9) = 450.
    EXPECT_NEAR(travelled, 450, 1e-6);
    EXPECT_LT(f.speed(), 1e-12);
    f.launch(-45);
    f.stop();
    EXPECT_EQ(f.step(), 0);
}

TEST(Fling, RunsFromTheLiftUntilItsStopTimer) {
    Fling f;
    EXPECT_FALSE(f.isRunning());
    f.start(7);
    EXPECT_TRUE(f.isRunning());
    EXPECT_EQ(f.end(), 7u);
    EXPECT_FALSE(f.isRunning());
    EXPECT_EQ(f.end(), 0u);  // a second end has no timer left to cancel
}

TEST(PinchInsert, PopsPastTheThresholdAndKeepsItsStateExactlyAtIt) {
    struct Step {
        double value;
        bool popped;
    };
    // One gap takes these in order, so 0.4 appears twice: closed when reached from 0.2, still
    // popped when reached from 0.41.
    const Step steps[] = {{0.2, false}, {0.4, false}, {0.41, true}, {0.4, true}, {0.39, false}, {1, true}};
    PinchInsert gap;
    for (const Step& s : steps) {
        gap.spread(s.value);
        EXPECT_EQ(gap.popped, s.popped) << s.value;
    }
}

TEST(PullToCreate, ReachedOnlyByAPullOfAFullRowFromTheTop) {
    const double S = 100;
    struct Case {
        bool fromTop;
        double scroll;
        bool creates;
    };
    const Case cases[] = {
        {true, -100, true}, {true, -250, true}, {true, -99.5, false}, {true, 0, false}, {false, -250, false}};
    for (const Case& c : cases) {
        PullToCreate pull;
        pull.arm(c.fromTop);
        pull.follow(c.scroll, S);
        EXPECT_EQ(pull.fromTop() && pull.reached(), c.creates) << c.fromTop << " " << c.scroll;
    }
}

}  // namespace
}  // namespace quillet::testing
