/*
 * Holds the compact optionals to the behaviour of std::optional. One typed test takes eight kinds
 * through the same construction, copy, move, assignment and reset steps, with expectHolds
 * comparing the object to a real std::optional after nearly each step. The plain tests that follow
 * cover what is special to ids, digit texts and interned texts.
 */
#include "shell/model/CompactOptional.hpp"
#include "shell/model/ListNode.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Gives up the lowest int64 to mean "absent", so that number cannot be held as a value.
struct NoInt {
    static constexpr std::int64_t value() { return std::numeric_limits<std::int64_t>::min(); }
    static constexpr bool is(std::int64_t v) { return v == value(); }
};

// Two values of each compact optional's type, and a std::optional of it to hold it to.
template <class O, class T>
struct Kind {
    using Compact = O;
    using Value = T;
    // Specialised below for each kind, before the first use. The two values must differ, since the
    // typed test expects an optional holding the first to be unequal to the second.
    static std::vector<T> values();
};
using Text = Kind<FlaggedOptional<std::string>, std::string>;
using Boxed = Kind<BoxedOptional<std::vector<int>>, std::vector<int>>;
using Sentinel = Kind<SentinelOptional<std::int64_t, NoInt>, std::int64_t>;
using Narrow = Kind<NarrowOptional<int, std::int8_t, -128>, int>;
using Flag = Kind<NarrowOptional<bool, std::uint8_t, 2>, bool>;
using Interned = Kind<InternedOptional, std::string>;
using Id = Kind<OptionalId, NodeId>;
using Digits = Kind<OptionalDigits, std::string>;
template <>
std::vector<std::string> Text::values() {
    // The empty text is a present value and must not read as absent.
    return {"a text too long to be kept inside the string", ""};
}
template <>
std::vector<std::vector<int>> Boxed::values() {
    // An empty vector also counts as present.
    return {{1, 2, 3}, {}};
}
template <>
std::vector<std::int64_t> Sentinel::values() {
    return {0, std::numeric_limits<std::int64_t>::max()};
}
template <>
std::vector<int> Narrow::values() {
    // -127 is the int8_t value right next to -128, the one that marks absence.
    return {11, -127};
}
template <>
std::vector<bool> Flag::values() {
    // Both bools are real values, which is why the mark is 2.
    return {false, true};
}
template <>
std::vector<std::string> Interned::values() {
    return {"listItem", ""};
}
template <>
std::vector<NodeId> Id::values() {
    // One id of each sort, text and number.
    return {NodeId{std::string("sounds")}, NodeId{std::int64_t{42}}};
}
template <>
std::vector<std::string> Digits::values() {
    // "007" would come back as "7" if only its number were kept.
    return {"20261225160123", "007"};
}

template <class K>
class CompactOptionalTest : public ::testing::Test {};
using Kinds = ::testing::Types<Text, Boxed, Sentinel, Narrow, Flag, Interned, Id, Digits>;
TYPED_TEST_SUITE(CompactOptionalTest, Kinds);

// Callers spell out O and T because T cannot be deduced from a plain value or std::nullopt.
template <class O, class T>
void expectHolds(const O& o, const std::optional<T>& want) {
    // Stops here on a mismatch, before *o could read an absent value. It leaves only this helper;
    // the calling test goes on.
    ASSERT_EQ(o.has_value(), want.has_value());
    EXPECT_EQ(static_cast<bool>(o), want.has_value());
    EXPECT_TRUE(o == want);
    // Copy-initialised, as the code takes one: direct initialisation of an optional<bool> would
    // read the presence.
    const std::optional<T> asStd = o;
    EXPECT_EQ(asStd, want);
    if (want) {
        EXPECT_TRUE(*o == *want);
        EXPECT_TRUE(o == *want);
        EXPECT_FALSE(o == std::nullopt);
    } else {
        EXPECT_TRUE(o == std::nullopt);
    }
}

TYPED_TEST(CompactOptionalTest, ReadsAndWritesAsStdOptionalDoes) {
    using O = typename TypeParam::Compact;
    using T = typename TypeParam::Value;
    const auto v = TypeParam::values();
    // For Flag, v[0] is no reference to a stored bool; a then binds to a temporary that lives as
    // long as a does.
    const T& a = v[0];
    const T& b = v[1];

    O o;
    expectHolds<O, T>(o, std::nullopt);
    EXPECT_TRUE(o.value_or(b) == b);
    o = a;
    expectHolds<O, T>(o, a);
    EXPECT_TRUE(o.value_or(b) == a);
    EXPECT_FALSE(o == b);

    O copy = o;  // a value of its own: changing it leaves the first alone
    expectHolds<O, T>(copy, a);
    copy = b;
    expectHolds<O, T>(copy, b);
    expectHolds<O, T>(o, a);
    EXPECT_FALSE(copy == o);
    // Assigns over a value already held, unlike the construction above.
    copy = o;
    EXPECT_TRUE(copy == o);

    O moved = std::move(copy);
    expectHolds<O, T>(moved, a);
    moved = std::optional<T>(b);
    expectHolds<O, T>(moved, b);
    moved = std::optional<T>();
    expectHolds<O, T>(moved, std::nullopt);
    // From a named optional too: its value or its absence, never its truth as a bool.
    const std::optional<T> someA = a, none;
    std::optional<T> someB = b;
    // Flag shows the difference: someA holds false, yet its truth as a bool is true, so a mix-up
    // would store true. In the same way none would become a present false.
    moved = someA;
    expectHolds<O, T>(moved, a);
    moved = someB;
    expectHolds<O, T>(moved, b);
    moved = none;
    expectHolds<O, T>(moved, std::nullopt);

    o = std::nullopt;
    expectHolds<O, T>(o, std::nullopt);
    EXPECT_TRUE(o == moved);  // two absent ones are alike
    o.emplace(b);
    expectHolds<O, T>(o, b);
    o.reset();
    expectHolds<O, T>(o, std::nullopt);

    // Self-assignment must keep the value; a holder that freed its old content before copying
    // would lose it.
    O self = a;
    self = self;
    expectHolds<O, T>(self, a);
}

// Ids and dates keep some values in place and box the rest; every one reads back as written.
TEST(CompactOptional, IdsReadBackWhereverTheyAreKept) {
    const std::int64_t big = std::int64_t{1} << 62;
    // The numbers sit on both sides of 2^62 and -2^62 and at the ends of int64, where a change of
    // storage would show. The texts include one that looks like a number and an empty one.
    const NodeId ids[] = {NodeId{std::int64_t{0}},
                          NodeId{std::int64_t{-1}},
                          NodeId{std::int64_t{9'000'000'000'000'000}},
                          NodeId{big - 1},
                          NodeId{big},
                          NodeId{-big},
                          NodeId{-big - 1},
                          NodeId{std::numeric_limits<std::int64_t>::max()},
                          NodeId{std::numeric_limits<std::int64_t>::min()},
                          NodeId{std::string("7")},
                          NodeId{std::string()}};
    for (const NodeId& id : ids) {
        OptionalId o = id;
        EXPECT_EQ(*o, id) << id.index();
        const OptionalId copy = o;
        EXPECT_EQ(*copy, id);
        const auto* n = std::get_if<std::int64_t>(&id);
        // number() answers only for numeric ids; the text "7" gives nullopt.
        EXPECT_EQ(o.number(), n ? std::optional<std::int64_t>(*n) : std::nullopt);
    }
    // Text and number stay distinct even when they print alike.
    EXPECT_FALSE(OptionalId(NodeId{std::string("7")}) == NodeId{std::int64_t{7}});
}

TEST(CompactOptional, DatesReadBackAsTheTextsWritten) {
    // Leading zeros, signs, spaces, letters and the empty text must return character for
    // character, as must the step from 18 digits to 19.
    for (const std::string d : {"0", "1", "20261225160123", "999999999999999999", "1000000000000000000", "00",
                                "0123", "12a", "-5", "", "2026-12-25", " 1"}) {
        OptionalDigits o = d;
        EXPECT_EQ(*o, d);
        // Starts absent, so this goes through assignment rather than copy construction.
        OptionalDigits copy;
        copy = o;
        EXPECT_EQ(*copy, d);
    }
}

TEST(CompactOptional, InternedTextsAreOneCopyEach) {
    InternedOptional a = std::string("listItem"), b = std::string_view("listItem"), c = "lists";
    // Compares addresses, not contents: equal texts share one stored string, whether they came
    // from a string or a string_view.
    EXPECT_EQ(&*a, &*b);
    EXPECT_NE(&*a, &*c);
    EXPECT_EQ(*c, "lists");
    // The second text is put together at run time, so equality cannot come from two literals
    // sharing an address.
    EXPECT_EQ(NodeType::fromStored("note"), NodeType::fromStored(std::string("no") + "te"));
    EXPECT_EQ(NodeType::fromStored("note").stored(), "note");
    // A type that matches no NodeKind keeps its text and has no kind.
    EXPECT_EQ(NodeType::fromStored("note").kind(), std::nullopt);
    EXPECT_EQ(NodeType::fromStored("group"), NodeKind::group);
    // Matching is exact, so the trailing space is enough to make it a different type.
    EXPECT_FALSE(NodeType::fromStored("checkbox ") == NodeKind::checkbox);
}

}  // namespace
}  // namespace quillet
