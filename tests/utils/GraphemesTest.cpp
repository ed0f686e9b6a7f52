// Cuts between whole user-perceived characters: a flag, joined emoji, a letter and its marks or
// a Hangul syllable of jamo is kept whole or left out, never split.
#include "utils/Graphemes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

const std::string kFrance = "\U0001F1EB\U0001F1F7";                        // two regional indicators
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // five code points
const std::string kScotland = "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F";

TEST(Graphemes, ACutKeepsEveryClusterWholeOrLeavesItOut) {
    struct Case {
        const char* what;
        std::string text;
        int limit, want;
    };
    const Case cases[] = {
        {"letters", "abc", 2, 2},
        {"all of a short text", "abc", 30, 3},
        {"nothing asked", "abc", 0, 0},
        {"a flag at the limit", std::string(28, 'a') + kFrance, 30, 30},
        {"a flag across the limit", std::string(29, 'a') + kFrance, 30, 29},
        {"flags pair off in order", kFrance + kFrance + kFrance, 5, 4},
        {"a family at the limit", std::string(25, 'a') + kFamily, 30, 30},
        {"a family across the limit", std::string(26, 'a') + kFamily, 30, 26},
        {"a family cut after any member", "ab" + kFamily, 5, 2},
        {"a skin tone", "\U0001F44D\U0001F3FD", 1, 0},
        {"a subdivision flag", "x" + kScotland, 7, 1},
        {"a keycap", "1\uFE0F\u20E3", 2, 0},
        {"a combining accent",
         "caf"
         "e\u0301",
         4, 3},
        {"a spacing vowel sign", "\u0915\u093F\u0915", 1, 0},
        {"Hangul jamo", "\u1112\u1161\u11AB", 2, 0},
        {"a joiner after a letter joins nothing more", "a\u200D\U0001F469", 2, 2},
        {"a broken byte stands alone",
         "a\xFF"
         "b",
         2, 2},
        {"CR LF", "a\r\n", 2, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Graphemes::wholeWithin(c.text, c.limit), c.want) << c.what;
}

}  // namespace
}  // namespace quillet
