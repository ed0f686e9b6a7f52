/*
 * Exercises an unsigned whole number of unlimited length, read from decimal digits and changed by
 * sums and signed steps. Results are mostly compared as decimal text, so expected values can
 * exceed every built-in integer. The inputs sit where carrying, borrowing or clamping at zero must
 * happen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "utils/WholeNumber.hpp"

namespace quillet {
namespace {

TEST(WholeNumber, ReadsDigitsOfAnyLengthAndWritesThemWithoutLeadingZeros) {
    struct Case {
        const char* digits;
        const char* written;
    };
    // No digits at all reads as zero, and zero keeps one digit when written.
    const Case cases[] = {
        {"", "0"},
        {"0", "0"},
        {"000", "0"},
        {"0800", "800"},
        {"12", "12"},
        {"999999999", "999999999"},
        {"1000000000", "1000000000"},
        {"18446744073709551616", "18446744073709551616"},  // one past the largest machine word
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"000000000000000000001", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeNumber::fromDigits(c.digits).toString(), c.written) << c.digits;
}

TEST(WholeNumber, SumsCarryAcrossPiecesAndPastAMachineWord) {
    WholeNumber sum;
    sum.addDigits("999999999");
    sum.addDigits("1");
    EXPECT_EQ(sum.toString(), "1000000000");

    WholeNumber big;
    big.addDigits("18446744073709551615");
    big.addDigits("18446744073709551615");
    EXPECT_EQ(big.toString(), "36893488147419103230");

    // Thirty nines plus one carries through every digit and lengthens the number by one.
    WholeNumber thirty = WholeNumber::fromDigits("999999999999999999999999999999");
    thirty += WholeNumber(1);
    EXPECT_EQ(thirty.toString(), "1000000000000000000000000000000");
    EXPECT_DOUBLE_EQ(thirty.approximate(), 1e30);
}

TEST(WholeNumber, StepsStopAtZeroAndSayWhen) {
    WholeNumber n = WholeNumber::fromDigits("1");
    // Landing exactly on zero is not clamping; the result is true only when the step would have
    // gone below, as the next -1 does.
    EXPECT_FALSE(n.addClamped(-1));
    EXPECT_EQ(n.toString(), "0");
    EXPECT_TRUE(n.addClamped(-1));
    EXPECT_EQ(n.toString(), "0");
    EXPECT_FALSE(n.addClamped(5));
    EXPECT_EQ(n.toString(), "5");

    // Borrowing across pieces of a number beyond a machine word.
    WholeNumber big = WholeNumber::fromDigits("100000000000000000000000000000");
    EXPECT_FALSE(big.addClamped(-1));
    EXPECT_EQ(big.toString(), "99999999999999999999999999999");
    // The lowest 64-bit value has no positive counterpart in its own type, so its size cannot be
    // had by plain negation; here 9223372036854775808 must come off exactly.
    EXPECT_FALSE(big.addClamped(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(big.toString(), "99999999990776627963145224191");

    WholeNumber small = WholeNumber::fromDigits("7");
    EXPECT_TRUE(small.addClamped(std::numeric_limits<std::int64_t>::min()));
    EXPECT_TRUE(small.isZero());
}

TEST(WholeNumber, OrdersByValue) {
    // Compared as text, "999999999" would come after "1000000000"; the order must follow the
    // value, and leading zeros must not count.
    EXPECT_LT(WholeNumber::fromDigits("999999999"), WholeNumber::fromDigits("1000000000"));
    EXPECT_LT(WholeNumber::fromDigits("0012"), WholeNumber::fromDigits("13"));
    EXPECT_FALSE(WholeNumber::fromDigits("13") < WholeNumber::fromDigits("013"));
    EXPECT_EQ(WholeNumber::fromDigits("013"), WholeNumber(13));
}

}  // namespace
}  // namespace quillet
