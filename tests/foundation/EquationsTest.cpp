/*
 * Checks the easing curves at their ends, at their middle and where they leave the range between
 * start and target. A curve is called as ease(curve, time, start, change, duration); the fourth
 * number is the change, not the target, so 10 and 90 lead to 100. The table runs the same end
 * checks on the listed curves, and the single tests cover what sets some of them apart.
 */
#include "foundation/Equations.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace quillet {
namespace {

struct EndCase {
    const char* name;
    Easing easing;
    double endFraction;  // of the change reached at t = d
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class EquationEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(EquationEnds, StartAtTheStartAndEndAtTheTarget) {
    const EndCase& c = GetParam();
    EXPECT_EQ(Equations::fromName(c.name), c.easing);
    EXPECT_EQ(Equations::name(c.easing), c.name);
    const double b = 10, ch = 90, d = 500;
    EXPECT_NEAR(Equations::ease(c.easing, 0, b, ch, d), b, 1e-12);
    EXPECT_NEAR(Equations::ease(c.easing, d, b, ch, d), b + c.endFraction * ch, 1e-12);
    // With no change the curve must rest at the start value, easeInExpo included, as its shortfall
    // is a share of the change.
    EXPECT_NEAR(Equations::ease(c.easing, d, b, 0, d), b, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(All, EquationEnds,
                         ::testing::Values(EndCase{"easeNone", Easing::None, 1},
                                           EndCase{"easeInSine", Easing::InSine, 1},
                                           EndCase{"easeOutSine", Easing::OutSine, 1},
                                           EndCase{"easeInOutSine", Easing::InOutSine, 1},
                                           EndCase{"easeInExpo", Easing::InExpo, 0.999},
                                           EndCase{"easeOutExpo", Easing::OutExpo, 1},
                                           EndCase{"easeInOutExpo", Easing::InOutExpo, 1},
                                           EndCase{"easeInBack", Easing::InBack, 1},
                                           EndCase{"easeOutBack", Easing::OutBack, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Equations, UnknownNameIsNotAnEasing) {
    EXPECT_FALSE(Equations::fromName("easeOutBounce"));
    EXPECT_FALSE(Equations::fromName(""));
}

TEST(Equations, OutBackOvershootsByATenthNear580ms) {
    double peak = 0, at = 0;
    // Walks the curve in steps of 1 ms; the strict comparison keeps the first time at which the
    // highest value occurs.
    for (int t = 0; t <= 1000; ++t) {
        const double v = Equations::ease(Easing::OutBack, t, 0, 100, 1000);
        if (v > peak) peak = v, at = t;
    }
    EXPECT_NEAR(peak, 110, 0.2);
    // The time gets a wider margin than the height because a curve is nearly flat around its peak.
    EXPECT_NEAR(at, 580, 15);
    EXPECT_DOUBLE_EQ(Equations::ease(Easing::OutBack, 1000, 0, 100, 1000), 100);
}

TEST(Equations, InBackUndershootsByATenth) {
    // Starting from 0, the curve's own start value, a curve that never dips would leave 0 here and
    // fail.
    double low = 0;
    for (int t = 0; t <= 1000; ++t) low = std::min(low, Equations::ease(Easing::InBack, t, 0, 100, 1000));
    EXPECT_NEAR(low, -10, 0.2);
}

TEST(Equations, ExpoOffsets) {
    EXPECT_NEAR(Equations::ease(Easing::InExpo, 1000, 0, 100, 1000), 99.9, 1e-12);
    // Scaled by 1.001, the out curve passes the target just before the end, by a hair.
    const double nearEnd = Equations::ease(Easing::OutExpo, 999, 0, 100, 1000);
    EXPECT_GT(nearEnd, 100);
    // The allowance is a share of the change: for 100 it is 0.00225. At the full duration the
    // curve must be back on the target, as the table's easeOutExpo case demands.
    EXPECT_LE(nearEnd, 100 + 0.0000225 * 100);
    EXPECT_NEAR(Equations::ease(Easing::InOutExpo, 500, 0, 100, 1000), 50, 0.1);
}

TEST(Equations, SymmetricCurvesPassTheMiddleAtHalfTime) {
    EXPECT_NEAR(Equations::ease(Easing::InOutSine, 250, 0, 100, 500), 50, 1e-9);
    EXPECT_NEAR(Equations::ease(Easing::None, 250, 0, 100, 500), 50, 1e-9);
    // The one-sided curves are told apart here: the in curve starts slowly and lags at half time,
    // the out curve is already ahead.
    EXPECT_LT(Equations::ease(Easing::InSine, 250, 0, 100, 500), 50);
    EXPECT_GT(Equations::ease(Easing::OutSine, 250, 0, 100, 500), 50);
}

// Time over duration would be 0 / 0 here, so the end is given directly: 3 + 4 = 7. That holds for
// easeInExpo too, whose usual 0.999 would give 6.996.
TEST(Equations, NoDurationStandsAtTheEnd) {
    for (Easing e : {Easing::None, Easing::InExpo, Easing::OutBack})
        EXPECT_EQ(Equations::ease(e, 0, 3, 4, 0), 7);
}

}  // namespace
}  // namespace quillet
