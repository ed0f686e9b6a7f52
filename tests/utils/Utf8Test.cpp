/*
 * Checks text handling by whole characters: counting, cutting, case mapping, splitting, searching
 * and code point conversion. Positions are counted from 1, and a byte that belongs to no
 * well-formed character counts as a character of its own, so no input is refused or loses bytes.
 * Fixed tables pin down the edge cases, then random bytes check that the operations agree with one
 * another. Operations called on an instance share its memo, which the last test holds to a limit;
 * the static ones need no instance.
 */
#include "utils/Utf8.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "utils/UTF8Codes.hpp"

namespace quillet {
namespace {

using Strings = std::vector<std::string>;

TEST(Utf8, LenCountsCharacters) {
    Utf8 u;
    EXPECT_EQ(u.len("Tooth paste"), 11);
    EXPECT_EQ(u.len("Ölçü"), 4);
    // Three of the four letters take two bytes each and "l" takes one, so a byte count would give
    // 7.
    EXPECT_EQ(std::string("Ölçü").size(), 7u);
    EXPECT_EQ(u.len(""), 0);
    EXPECT_EQ(u.len("€𝄞a"), 3);
}

TEST(Utf8, ByteGivesTheLengthOfTheCharacterAtAByte) {
    // The characters start at bytes 1, 2, 4 and 7 and the last one ends at byte 10, so 0 and 11
    // lie outside the text and give length 0.
    const std::string s = "aÖ€𝄞";
    EXPECT_EQ(Utf8::byte(s), 1);
    EXPECT_EQ(Utf8::byte(s, 2), 2);
    EXPECT_EQ(Utf8::byte(s, 4), 3);
    EXPECT_EQ(Utf8::byte(s, 7), 4);
    EXPECT_EQ(Utf8::byte(s, 0), 0);
    EXPECT_EQ(Utf8::byte(s, 11), 0);
}

struct SubCase {
    const char* text;
    // Both ends are included and counted from 1; negative numbers count back from the last
    // character, which is -1.
    int start, end;
    const char* expected;
};

void PrintTo(const SubCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" " << c.start << ".." << c.end;
}

class Utf8Sub : public ::testing::TestWithParam<SubCase> {};

TEST_P(Utf8Sub, TakesTheCharacterRange) {
    const SubCase& c = GetParam();
    Utf8 u;
    EXPECT_EQ(u.sub(c.text, c.start, c.end), c.expected);
    EXPECT_EQ(u.sub(c.text, c.start, c.end), c.expected);  // again, from the memo
}

// A start before the text moves up to 1, as with 0 or -10, and an end past it stops at the last
// character. An end of 0 stays before the text and gives nothing. In "abc", 2..-2 means 2..2 and
// gives "b", while -1..-3 means 3..1 and is empty.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Sub,
                         ::testing::Values(SubCase{"Ölçü", 2, 3, "lç"}, SubCase{"Ölçü", -2, -1, "çü"},
                                           SubCase{"abc", 3, 2, ""}, SubCase{"abc", 5, 6, ""},
                                           SubCase{"abc", 2, 10, "bc"}, SubCase{"abc", 0, 1, "a"},
                                           SubCase{"abc", 1, 0, ""}, SubCase{"abc", 0, 0, ""},
                                           SubCase{"abc", -10, 2, "ab"}, SubCase{"abc", 1, -1, "abc"},
                                           SubCase{"abc", 2, -2, "b"}, SubCase{"abc", -1, -3, ""},
                                           SubCase{"", 1, -1, ""}, SubCase{"ÖlçüÖ", 5, 5, "Ö"}));

TEST(Utf8, SubDefaultsToTheEnd) {
    Utf8 u;
    EXPECT_EQ(u.sub("Ölçü", -2), "çü");
    EXPECT_EQ(u.sub("Ölçü", 2), "lçü");
}

TEST(Utf8, CaseMappingUsesTheTable) {
    Utf8 u;
    EXPECT_EQ(u.upper("ärger"), "ÄRGER");
    EXPECT_EQ(u.lower("ÄRGER"), "ärger");
    EXPECT_EQ(u.upper("straße"), "STRAßE");  // the sharp s has no one-character capital
    EXPECT_EQ(u.upper("привет ελλάδα"), "ПРИВЕТ ΕΛΛΆΔΑ");
    EXPECT_EQ(u.lower("ԲԱՐԵՎ Ֆ"), "բարեվ ֆ");
    // Signs without a row in the case table pass through unchanged.
    EXPECT_EQ(u.upper("x×y 1+€"), "X×Y 1+€");
    EXPECT_EQ(u.upper("ÿ"), "Ÿ");
}

TEST(Utf8, CaseTableRowsPairUp) {
    // Turns characters into plain numbers, so a failure shows a decimal code such as 65.
    auto u32 = [](char32_t c) { return static_cast<std::uint32_t>(c); };
    const auto rows = UTF8Codes::rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(u32(rows.front().code), 65u);
    EXPECT_EQ(u32(rows.back().code), 1414u);
    EXPECT_EQ(u32(rows.back().upper), 1366u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CaseRow& r = rows[i];
        if (i) {
            // Codes rise strictly, so the table is sorted and holds no code twice.
            EXPECT_LT(u32(rows[i - 1].code), u32(r.code));
        }
        EXPECT_TRUE(r.code == r.upper || r.code == r.lower) << u32(r.code);
        // Both members of a pair need a row of their own carrying the same pair: "A" and "a" each
        // lead to 65 and 97. A row added for one member only fails here.
        for (char32_t member : {r.upper, r.lower}) {
            const CaseRow* m = UTF8Codes::find(member);
            ASSERT_NE(m, nullptr) << u32(r.code);
            EXPECT_EQ(u32(m->upper), u32(r.upper));
            EXPECT_EQ(u32(m->lower), u32(r.lower));
        }
    }
    // Four of these are letters whose case does not pair up both ways: "ß" has no one-character
    // capital, and the capitals of "µ", "ı" and "ς" go back to another small letter. Rows for them
    // would break the pairing checked above.
    for (char32_t none : {U'×', U'ß', U'µ', U'ı', U'ς', U'0', U'€'})
        EXPECT_EQ(UTF8Codes::find(none), nullptr) << u32(none);
    const CaseRow* a = UTF8Codes::find(U'a');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(u32(a->upper), 65u);
    EXPECT_EQ(u32(a->lower), 97u);
}

struct SplitCase {
    const char* text;
    const char* separator;
    Strings expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" by \"" << c.separator << '"';
}

class Utf8Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Utf8Split, PiecesBetweenSeparators) {
    const SplitCase& c = GetParam();
    Utf8 u;
    EXPECT_EQ(*u.split(c.text, c.separator), c.expected);
    // Joining restores the text for each case of this table, since no separator in it overlaps
    // itself; the next test shows what happens otherwise.
    EXPECT_EQ(Utf8::join(*u.split(c.text, c.separator), c.separator), c.text);
}

// A separator at the end leaves an empty last piece, and two in a row leave an empty one between
// them. An empty separator splits into characters. Empty text therefore gives one empty piece with
// a real separator, but no pieces with an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Split,
                         ::testing::Values(SplitCase{"a b", " ", {"a", "b"}}, SplitCase{"a ", " ", {"a", ""}},
                                           SplitCase{"x,,y", ",", {"x", "", "y"}}, SplitCase{"", ",", {""}},
                                           SplitCase{"Öl çü", " ", {"Öl", "çü"}},
                                           SplitCase{"aXYbXY", "XY", {"a", "b", ""}},
                                           SplitCase{"ab", "", {"a", "b"}}, SplitCase{"äö", "", {"ä", "ö"}},
                                           SplitCase{"", "", {}}, SplitCase{"abc", "abcd", {"abc"}}));

TEST(Utf8, SplitTestsPositionsInsideASeparatorJustFound) {
    Utf8 u;
    // The search moves on by one character after a match, not past it. "aa" is found at 1 and
    // again at 2, which leaves three empty pieces; joining them would give "aaaa", not the text.
    EXPECT_EQ(*u.split("aaa", "aa"), (Strings{"", "", ""}));
    EXPECT_EQ(*u.split("xaaay", "aa"), (Strings{"x", "", "y"}));
}

TEST(Utf8, EqualSplitsShareOneList) {
    Utf8 u;
    const auto first = u.split("one two", " ");
    // Compares the returned handles, not the contents: the same text and separator give back the
    // very same list. Changing either one, as below, gives another.
    EXPECT_EQ(u.split("one two", " "), first);
    EXPECT_NE(u.split("one two", "o"), first);
    EXPECT_NE(u.split("one two ", " "), first);
}

TEST(Utf8, FindReplaceReverse) {
    Utf8 u;
    // Counts characters: "milk" begins at character 6 but at byte 9.
    EXPECT_EQ(Utf8::find("Ölçü milk", "milk"), 6);
    EXPECT_EQ(Utf8::find("abc", "d"), -1);
    EXPECT_EQ(Utf8::find("abc", ""), 1);
    EXPECT_EQ(Utf8::find("a.c", "."), 2);    // literal, not a pattern
    EXPECT_EQ(Utf8::find("é", "\xA9"), -1);  // never inside a character
    EXPECT_EQ(u.replace("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(u.replace("Ölçü", "ç", "c"), "Ölcü");
    EXPECT_EQ(Utf8::reverse("Ölçü€"), "€üçlÖ");
    EXPECT_EQ(Utf8::reverse(""), "");
}

// Replaces the characters from start to end, both included. An end one below the start selects
// nothing and makes it an insertion before the start: 1, 0 puts the new text in front, and 5, 4
// appends to a text of four characters.
TEST(Utf8, ReplaceSelection) {
    EXPECT_EQ(utf8_replaceSelection("abcdef", 3, 4, ""), "abef");
    EXPECT_EQ(utf8_replaceSelection("Ölçü", 1, 0, "X"), "XÖlçü");
    EXPECT_EQ(utf8_replaceSelection("Ölçü", 5, 4, "!"), "Ölçü!");
    EXPECT_EQ(utf8_replaceSelection("Ölçü", 2, 3, "ö"), "Ööü");
    EXPECT_EQ(utf8_replaceSelection("abc", 1, 3, ""), "");
}

TEST(Utf8, CodePoints) {
    struct Case {
        long code;
        const char* text;
    };
    // The codes sit on both sides of the points where the encoding grows: 127 and 128 for two
    // bytes, 2047 and 2048 for three.
    for (const Case& c :
         {Case{65, "A"}, Case{127, "\x7F"}, Case{128, "\xC2\x80"}, Case{214, "Ö"}, Case{2047, "\xDF\xBF"},
          Case{2048, "\xE0\xA0\x80"}, Case{8364, "€"}, Case{65535, "\xEF\xBF\xBF"}}) {
        EXPECT_EQ(Utf8::CodeToUTF8(c.code), c.text) << c.code;
        EXPECT_EQ(Utf8::CodeFromUTF8(c.text), c.code) << c.code;
    }
    // Encoding ends at 65535 and answers with an empty string beyond it, while decoding also reads
    // four-byte characters, as the next check but one shows.
    EXPECT_EQ(Utf8::CodeToUTF8(65536), "");
    EXPECT_EQ(Utf8::CodeToUTF8(-1), "");
    EXPECT_EQ(Utf8::CodeFromUTF8("𝄞"), 0x1D11E);
    // Only the first character is read; an empty text has none and gives -1.
    EXPECT_EQ(Utf8::CodeFromUTF8("Ölçü"), 214);
    EXPECT_EQ(Utf8::CodeFromUTF8(""), -1);
}

// Bytes that begin no character, and sequences cut short or broken, count one byte each.
struct BadCase {
    const char* name;
    // A std::string and not a C string, because one case holds a zero byte in the middle.
    std::string text;
    int len;
    Strings chars;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Bad : public ::testing::TestWithParam<BadCase> {};

// Counting, splitting and cutting must agree on where characters begin. If one of them treated a
// broken sequence differently, the lists below would differ.
TEST_P(Utf8Bad, EveryByteLandsInExactlyOneCharacter) {
    const BadCase& c = GetParam();
    Utf8 u;
    EXPECT_EQ(u.len(c.text), c.len);
    EXPECT_EQ(*u.split(c.text, ""), c.chars);
    Strings one;
    for (int i = 1; i <= c.len; ++i) one.push_back(u.sub(c.text, i, i));
    EXPECT_EQ(one, c.chars);
    EXPECT_EQ(u.upper(c.text).size(), c.text.size());
}

// Some sequences have the right shape and are still refused: E0 81 A1 spells "a" in more bytes
// than needed, ED A0 80 is the surrogate D800, and F4 90 80 80 is 110000, just past the last code
// point. Each of their bytes then counts alone, and a good character after a bad byte is still
// recognised.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Bad,
    ::testing::Values(BadCase{"Nul", std::string("a\0b", 3), 3, {"a", std::string(1, '\0'), "b"}},
                      BadCase{"LoneContinuation", "\x80\xBF", 2, {"\x80", "\xBF"}},
                      BadCase{"OverlongLead", "\xC0\xAF", 2, {"\xC0", "\xAF"}},
                      BadCase{"TruncatedAtEnd", "a\xE2\x82", 3, {"a", "\xE2", "\x82"}},
                      BadCase{"LeadBeforeAscii",
                              "\xC3"
                              "A",
                              2,
                              {"\xC3", "A"}},
                      BadCase{"FourByteCut", "\xF0\x9D\x84", 3, {"\xF0", "\x9D", "\x84"}},
                      BadCase{"HighBytes", "\xF5\xFF\xFE", 3, {"\xF5", "\xFF", "\xFE"}},
                      BadCase{"OverlongThreeBytes", "\xE0\x81\xA1", 3, {"\xE0", "\x81", "\xA1"}},
                      BadCase{"Surrogate", "\xED\xA0\x80", 3, {"\xED", "\xA0", "\x80"}},
                      BadCase{"BeyondUnicode", "\xF4\x90\x80\x80", 4, {"\xF4", "\x90", "\x80", "\x80"}},
                      BadCase{"GoodAfterBad", "\xFFÖ", 2, {"\xFF", "Ö"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, StrayBytesAreNotCaseMapped) {
    Utf8 u;
    // 0xE4 alone is "ä" in Latin-1, not a character here.
    EXPECT_EQ(u.upper("\xE4"), "\xE4");
    // A stray byte gives its own value, the same 0xE4 that a well-formed "ä" gives. The code alone
    // therefore does not tell the two apart, and case mapping must not rely on it.
    EXPECT_EQ(Utf8::CodeFromUTF8("\xE4"), 0xE4);
    EXPECT_EQ(Utf8::CodeFromUTF8("\xC3"), 0xC3);
}

// Random bytes in buffers of exactly their size, so that any read past the end is caught.
TEST(Utf8, RandomBytesNeverReadPastTheText) {
    // The fixed seed repeats the same sequence from run to run, so a failing round can be found
    // again.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> byteDist(0, 255), sizeDist(0, 12);
    Utf8 u;
    for (int round = 0; round < 3000; ++round) {
        // A std::string would keep a terminator after its last byte, and a read one byte too far
        // would land on it unnoticed. Size 0 is drawn as well.
        std::vector<char> buf(static_cast<std::size_t>(sizeDist(rng)));
        for (char& ch : buf) ch = static_cast<char>(byteDist(rng));
        // Mostly high bytes make broken sequences likely.
        if (round % 2)
            for (char& ch : buf) ch = static_cast<char>(ch | 0x80);
        const std::string_view text(buf.data(), buf.size());
        // Separators take 0, 1 and 2 bytes in turn; every fifth round gives them high bytes only.
        std::vector<char> sepBuf(static_cast<std::size_t>(round % 3));
        for (char& ch : sepBuf) ch = static_cast<char>(byteDist(rng) | (round % 5 ? 0 : 0x80));
        const std::string_view sep(sepBuf.data(), sepBuf.size());

        const int n = u.len(text);
        std::string joined;
        int bytes = 0;
        for (int i = 1; i <= n; ++i) {
            joined += u.sub(text, i, i);
            // The bytes passed so far plus 1 is where the next character starts, so the lengths
            // must add up to the size of the text.
            bytes += Utf8::byte(text, bytes + 1);
        }
        ASSERT_EQ(joined, text);
        ASSERT_EQ(bytes, static_cast<int>(text.size()));
        // Starts one place before the first character, for example -4 with three characters, and
        // must be moved up to take the whole text.
        ASSERT_EQ(u.sub(text, -n - 1), text);
        // Reversing may join stray bytes into a character, so only the bytes are kept.
        std::string reversed = Utf8::reverse(text), sortedText(text);
        std::sort(reversed.begin(), reversed.end());
        std::sort(sortedText.begin(), sortedText.end());
        ASSERT_EQ(reversed, sortedText);
        // Every case pair of the table has members of one byte length.
        ASSERT_EQ(u.upper(text).size(), text.size());
        ASSERT_EQ(u.lower(text).size(), text.size());
        if (!sep.empty()) {
            ASSERT_EQ(Utf8::join(*u.split(text, sep), sep), text);
        }
        ASSERT_EQ(static_cast<int>(u.split(text, "")->size()), n);
        const int at = Utf8::find(text, sep);
        // The upper bound n + 1 leaves room for an empty separator in an empty text, where n is 0.
        ASSERT_TRUE(at == -1 || (at >= 1 && at <= n + 1));
        // The result is dropped: only the reading of the bytes matters here.
        Utf8::CodeFromUTF8(text);
        ASSERT_EQ(utf8_replaceSelection(text, 1, 0, ""), text);
        // Inserts between the first and second characters; the size must grow by one byte even
        // when the text is empty and has no such place.
        ASSERT_EQ(utf8_replaceSelection(text, 2, 1, "|").size(), text.size() + 1);
    }
}

TEST(Utf8, MemoStaysBounded) {
    Utf8 u;
    const std::size_t perCall = 4;  // each round below fills len, sub, upper and split
    // Each text is new, so without forgetting the four kinds of result would pile up to 12 times
    // the limit.
    for (std::size_t i = 0; i < 3 * Utf8::kMemoLimit; ++i) {
        const std::string text = "item " + std::to_string(i);
        u.sub(text, 2, -2);
        u.upper(text);
        u.split(text, " ");
        ASSERT_LE(u.memoSize(), perCall * Utf8::kMemoLimit);
    }
    // Forgotten results are worked out again, and still right.
    EXPECT_EQ(u.sub("item 0", 2, -2), "tem ");
    EXPECT_EQ(*u.split("item 0", " "), (Strings{"item", "0"}));
}

}  // namespace
}  // namespace quillet
