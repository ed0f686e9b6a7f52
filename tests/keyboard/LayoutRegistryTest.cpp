/*
 * Checks the built-in keyboard layouts as data: their numbers, names and flags, the characters on
 * their keys, and the lookups that find them. Key strings are UTF-8 with the base character first
 * and its alternates after it, so small helpers at the top split them into characters before they
 * are compared. The tables of expected values are written out by hand and name layouts by number,
 * which is why the order and numbering are pinned by a test of their own. Fixture tests each get a
 * newly made registry, so one may reorder or extend it without touching the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "keyboard/KeyboardLayouts.hpp"
#include "keyboard/LayoutRegistry.hpp"

namespace quillet {
namespace {

// Code points of a UTF-8 text; nullopt when it is not well-formed.
std::optional<std::u32string> decode(const std::string& text) {
    // An example: "é" is the bytes C3 A9. The lead gives extra = 1 and the bits 3, and the second
    // byte adds 0x29, so the result is 3 * 64 + 41 = 0xE9.
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell how many bytes follow. A stray continuation byte
        // (10xxxxxx) matches none of the patterns and gives -1.
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        // The negative case has to be ruled out first: extra is used below as a shift count and in
        // unsigned index arithmetic. The second half catches a character cut off by the end of the
        // text, before the loop reads past it.
        if (extra < 0 || i + extra >= text.size()) return std::nullopt;
        // The mask keeps only the payload of the lead byte: 0x1F for one following byte, 0x0F for
        // two, 0x07 for three.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    // An empty text gives an empty result, not nullopt, so blank keys pass as well-formed.
    return out;
}

// On malformed text value() throws, which fails the calling test at once instead of giving a wrong
// count.
std::size_t charCount(const std::string& text) {
    return decode(text).value().size();
}

// Works on bytes: takes the lead byte and then every continuation byte (10xxxxxx) after it, so the
// result is a whole UTF-8 character without decoding it.
std::string firstChar(const std::string& key) {
    std::size_t len = 1;
    while (len < key.size() && (static_cast<unsigned char>(key[len]) & 0xC0) == 0x80) ++len;
    return key.substr(0, len);
}

// Reduces each key to its base character, so that "eéè" becomes "e". A blank key stays in the row
// as an empty string, which keeps the positions aligned with the expected rows.
std::vector<std::string> baseRow(const KeyRow& row) {
    std::vector<std::string> out;
    for (const auto& key : row) out.push_back(key.empty() ? "" : firstChar(key));
    return out;
}

// The characters of a text, one string each.
std::vector<std::string> chars(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        out.push_back(firstChar(text.substr(i)));
        // Advances by bytes, not characters. firstChar returns at least one byte here because i is
        // still inside the text, so the loop ends.
        i += out.back().size();
    }
    return out;
}

// GoogleTest builds a new fixture object for each test, and with it a new registry.
class LayoutRegistryTest : public ::testing::Test {
protected:
    LayoutRegistry registry = makeLayoutRegistry();

    // Takes the layout's own number, not its position in the list; the two differ by one in the
    // original order and have no fixed relation after a sort.
    const KeyboardLayout& layout(int nr) {
        const KeyboardLayout* found = registry.byNr(nr);
        EXPECT_NE(found, nullptr) << nr;
        return *found;
    }
};

// One expected layout; the row fields count keys, not characters, so a key with ten alternates
// still counts once.
struct Registered {
    int nr;
    const char* id;
    const char* name;
    const char* country;  // nullptr: none
    std::size_t row1, row2, row3;
};

// Entry i holds layout number i + 1. Blank keys are part of the counts: Cherokee's first row is 10
// with nine lettered keys and one empty one. Names and ids are compared exactly, capitals
// included, since the lookups depend on them.
const Registered kRegistered[] = {
    {1, "bs", "Bosnian", "BA", 10, 9, 7},
    {2, "bg", "Bulgarian", "BG", 11, 11, 8},
    {3, "ca", "Catalan", "ES", 10, 9, 7},
    {4, "cs", "Czech", "CZ", 10, 10, 8},
    {5, "cherokee", "Cherokee", "US", 10, 10, 6},
    {6, "hr", "Croatian", "HR", 10, 9, 7},
    {7, "nl", "Dutch", "NL", 10, 9, 7},
    {8, "nl", "Dutch Belgium", "BE", 10, 10, 6},
    {9, "en", "English", "GB", 10, 9, 7},
    {10, "et", "Estonian", "EE", 10, 9, 7},
    {11, "fi", "Finish", "FI", 12, 11, 7},
    {12, "fr", "French, France", "FR", 10, 10, 6},
    {13, "fr", "French, Canada", "CA", 10, 9, 7},
    {14, "fr", "French, Switzerland", "CH", 10, 9, 7},
    {15, "de", "German, Germany", "DE", 10, 9, 7},
    {16, "de", "German, Switzerland", "CH", 10, 9, 7},
    {17, "el", "Greek", "GR", 9, 10, 8},
    {18, "haw", "Hawaiian", "US", 10, 10, 8},
    {19, "hu", "Hungarian", "HU", 10, 9, 7},
    {20, "is", "Icelandic", "IS", 10, 9, 7},
    {21, "bjn", "Indonesian", "ID", 10, 9, 7},
    {22, "it", "Italian", "IT", 10, 9, 7},
    {23, "ko", "Korean", "KR", 10, 9, 7},
    {24, "lv", "Latvian", "LV", 10, 9, 7},
    {25, "lt", "lithuanian", "LT", 10, 9, 7},
    {26, "mk", "Macedonian", "MK", 11, 11, 9},
    {27, "no", "Norwegian", "NO", 11, 11, 7},
    {28, "pl", "Polish", "PL", 10, 9, 7},
    {29, "pt", "Portuguese", "PT", 10, 9, 7},
    {30, "ro", "Romenian", "RO", 10, 9, 7},
    {31, "ru", "Russian", "RU", 11, 11, 9},
    {32, "sk", "Slovak", "SK", 10, 10, 8},
    {33, "es", "Spanish", "ES", 10, 9, 7},
    {34, "sv", "Swedish", "SE", 11, 11, 7},
    {35, "th", "Thai", "TH", 11, 10, 7},
    {36, "tr", "Turkish", "TR", 10, 9, 7},
    {37, "uk", "Ukrainian", "UA", 11, 11, 9},
    {38, "da", "Danish", "DK", 11, 11, 7},
    {39, "he", "Hebrew", "hb", 8, 10, 9},
    {40, "ar", "Arabic", "ar", 10, 10, 9},
    {41, "MATH", "Math", nullptr, 10, 10, 5},
    {42, "NUMERIC", "Numeric", nullptr, 10, 10, 5},
};

TEST_F(LayoutRegistryTest, RegistersEveryLayoutInOrderWithItsNumber) {
    // Has to stop the test when the sizes differ, because the loop indexes both lists by the same
    // i.
    ASSERT_EQ(registry.size(), std::size(kRegistered));
    for (std::size_t i = 0; i < std::size(kRegistered); ++i) {
        const auto& want = kRegistered[i];
        const auto& got = registry.layouts()[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.nr, want.nr);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.name, want.name);
        // A std::string must not be built from a null pointer, so the layouts without a country
        // take their own branch.
        if (want.country) {
            EXPECT_EQ(got.country, std::optional<std::string>(want.country));
        } else {
            EXPECT_FALSE(got.country.has_value());
        }
        EXPECT_EQ(got.keyCount(0), want.row1);
        EXPECT_EQ(got.keyCount(1), want.row2);
        EXPECT_EQ(got.keyCount(2), want.row3);
        EXPECT_TRUE(got.sortIndex.empty());
    }
}

// The flags are derived from the numbers alone: 41 and 42 are the symbol pages, 39 and 40 run
// right to left and have no capitals. Each flag is compared for every layout, so setting one on a
// wrong layout fails as surely as leaving it out.
TEST_F(LayoutRegistryTest, OnlyTheSymbolPagesAreNumericAndOnlyHebrewAndArabicRunBackwards) {
    int languages = 0;
    for (const auto& l : registry.layouts()) {
        SCOPED_TRACE(l.name);
        bool symbols = l.nr == 41 || l.nr == 42;
        bool rtl = l.nr == 39 || l.nr == 40;
        EXPECT_EQ(l.isNumeric(), symbols);
        // For a language layout this value is NUMERIC but goes unread, since the comparison below
        // then expects no symbol page at all.
        const auto page = l.nr == 41 ? SymbolPage::MATH : SymbolPage::NUMERIC;
        EXPECT_EQ(l.symbolPage, symbols ? std::optional(page) : std::nullopt);
        EXPECT_EQ(l.capsEnabled, !rtl);
        EXPECT_EQ(l.backwards, rtl);
        if (!l.isNumeric()) ++languages;
    }
    // 42 layouts less the two symbol pages.
    EXPECT_EQ(languages, 40);
}

// Compares whole key strings, so the order of the alternates counts as well as which ones there
// are.
TEST_F(LayoutRegistryTest, LayoutsWrittenInFullMatchKeyForKey) {
    struct Case {
        int nr;
        KeyRows rows;
    };
    const Case cases[] = {
        {9,
         {{{"q", "w", "eèéêëēėę", "r", "t", "yÿ", "uûüùúū", "iîïíīįì", "oôöòóœøōõ", "p"},
           {"aàáâäæãåā", "sßśš", "d", "f", "g", "h", "j", "k", "lł"},
           {"zžźż", "x", "cçćč", "v", "b", "nñń", "m"}}}},
        {12,
         {{{"aàâæáäãåāª", "z", "eéèêëęėē", "r", "t", "yÿ", "uûùüúū", "iîïìíįī", "oôœöòóõøōº", "p"},
           {"q", "s", "d", "f", "g", "h", "j", "k", "l", "m"},
           {"w", "x", "cçćč", "v", "b", "nñń"}}}},
        {31,
         {{{"Й", "ц", "у", "к", "её", "н", "г", "ш", "щ", "з", "х"},
           {"Ф", "ы", "в", "а", "п", "р", "о", "л", "д", "ж", "э"},
           {"Я", "ч", "с", "м", "и", "т", "ьъ", "б", "ю"}}}},
        {39,
         {{{"\u05E7", "\u05E8", "\u05D0", "\u05D8", "\u05D5", "\u05DF", "\u05DD", "\u05E4"},
           {"\u05E9", "\u05D3", "\u05D2\u05F3", "\u05DB", "\u05E2", "\u05D9\u05F2\u05B7", "\u05D7\u05F3",
            "\u05DC", "\u05DA", "\u05E3"},
           {"\u05D6\u05F3", "\u05E1", "\u05D1", "\u05D4", "\u05E0", "\u05DE", "\u05E6\u05F3", "\u05EA\u05F3",
            "\u05E5\u05F3"}}}},
        {40,
         {{{"\u0636", "\u0635", "\u0642", "\u0641\u06A4", "\u063A", "\u0639", "\u0647\u0647\u0640", "\u062E",
            "\u062D", "\u062C\u0686"},
           {"\u0634", "\u0633", "\u064A\u0649\u0626", "\u0628\u067E", "\u0644\u0644\u0627",
            "\u0627\u0623\u0625\u0622\u0621", "\u062A", "\u0646", "\u0645", "\u0643\u06AF"},
           {"\u0638", "\u0637", "\u0630", "\u062F", "\u0632\u0698", "\u0631", "\u0648\u0624", "\u0629",
            "\u062B"}}}},
        {41,
         {{{"[", "]", "{", "}", "#", "%", "^", "*", "+", "="},
           {"_", "\\", "|", "~", "<", ">", "€", "£", "¥", "•"},
           {".", ",", "?", "!", "'"}}}},
        {42,
         {{{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
           {"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""},
           {".", ",", "?", "!", "'"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(layout(c.nr).buttons[r], c.rows[r]) << "row " << r + 1;
    }
    // The two German layouts share every key and alternate, so a change to one must be made to the
    // other.
    EXPECT_EQ(layout(16).buttons, layout(15).buttons);
    EXPECT_EQ(layout(15).buttons[0][2], "eéèêëė");
    EXPECT_EQ(layout(23).buttons[0][0], "ㅂㅃ");
    EXPECT_EQ(layout(23).buttons[2][6], "ㅡ");
}

TEST_F(LayoutRegistryTest, MultiCharacterKeysCountCodePoints) {
    // Each alternate is typed as one character, so the chart size is the code point count.
    EXPECT_EQ(charCount(layout(40).buttons[1][4]), 3u);  // lam, lam, alef
    // Each of the three Arabic letters takes two bytes in UTF-8, so the byte size is double the
    // character count.
    EXPECT_EQ(layout(40).buttons[1][4].size(), 6u);
    // The patah is a combining mark, drawn on the letter before it, yet it counts as a character
    // of its own.
    EXPECT_EQ(charCount(layout(39).buttons[1][5]), 3u);  // yod, double yod, patah
    EXPECT_EQ(decode(layout(39).buttons[1][5]).value(), U"\u05D9\u05F2\u05B7");
    EXPECT_EQ(charCount(layout(12).buttons[0][0]), 10u);
}

// Expected rows of a Latin layout. Rows and positions in the extra list count from 0: {1, 9, "´"}
// is the tenth key of the second row. The row strings check only base characters; an extra entry
// also requires that the key carries no alternates.
struct Arranged {
    int nr;
    std::string row1, row2, row3;  // base characters, extra keys included
    // Keys added to the plain arrangement, as (row, position, key), checked exactly.
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> extra;
};

// The plain rows hold 10, 9 and 7 keys, or 10, 10 and 6 for the third arrangement. Positions of
// extra keys follow from these lengths.
const char* const kQwerty[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
const char* const kQwertz[] = {"qwertzuiop", "asdfghjkl", "yxcvbnm"};
const char* const kAzerty[] = {"azertyuiop", "qsdfghjklm", "wxcvbn"};

// Lists the 30 layouts built on the three Latin arrangements. The others have their own scripts or
// symbols and are checked elsewhere. A new Latin layout is checked for its arrangement only once
// it has an entry here.
std::vector<Arranged> arrangedLayouts() {
    auto qwerty = [](int nr) { return Arranged{nr, kQwerty[0], kQwerty[1], kQwerty[2], {}}; };
    auto qwertz = [](int nr) { return Arranged{nr, kQwertz[0], kQwertz[1], kQwertz[2], {}}; };
    auto azerty = [](int nr) { return Arranged{nr, kAzerty[0], kAzerty[1], kAzerty[2], {}}; };
    // Takes its argument by value and returns the changed copy. The second row has nine letters
    // and the third seven, so the appended keys land at positions 9 and 7.
    auto accentKeys = [](Arranged a) {
        a.row2 += "´";
        a.row3 += "ˇ";
        a.extra = {{1, 9, "´"}, {2, 7, "ˇ"}};
        return a;
    };
    // The ü sits between u and i here, which moves i, o and p one place on and puts å at position
    // 11, not 10 as in the three layouts below.
    Arranged finnish{11,
                     "qwertyuüiopå",
                     "asdfghjklöä",
                     kQwerty[2],
                     {{0, 7, "ü"}, {0, 11, "å"}, {1, 9, "ö"}, {1, 10, "ä"}}};
    Arranged norwegian{
        27, "qwertyuiopå", "asdfghjkløæ", kQwerty[2], {{0, 10, "å"}, {1, 9, "ø"}, {1, 10, "æ"}}};
    Arranged swedish{34, "qwertyuiopå", "asdfghjklöä", kQwerty[2], {{0, 10, "å"}, {1, 9, "ö"}, {1, 10, "ä"}}};
    Arranged danish{38, "qwertyuiopå", "asdfghjklæø", kQwerty[2], {{0, 10, "å"}, {1, 9, "æ"}, {1, 10, "ø"}}};
    Arranged hawaiian{18, kQwerty[0], std::string(kQwerty[1]) + "ʻ", std::string(kQwerty[2]) + "¯", {}};
    hawaiian.extra = {{1, 9, "ʻ"}, {2, 7, "¯"}};
    return {qwerty(1),
            qwerty(3),
            accentKeys(qwertz(4)),
            qwertz(6),
            qwerty(7),
            azerty(8),
            qwerty(9),
            qwerty(10),
            finnish,
            azerty(12),
            qwerty(13),
            qwertz(14),
            qwertz(15),
            qwertz(16),
            hawaiian,
            qwertz(19),
            qwerty(20),
            qwerty(21),
            qwerty(22),
            qwerty(24),
            qwerty(25),
            norwegian,
            qwerty(28),
            qwerty(29),
            qwerty(30),
            accentKeys(qwertz(32)),
            qwerty(33),
            swedish,
            qwerty(36),
            danish};
}

// Checks the arrangement first, then the shape of every key: one to eleven characters, no repeats,
// and a plain lowercase letter in front when there are alternates.
TEST_F(LayoutRegistryTest, LatinLayoutsFollowTheirArrangementAndKeepAccentsOnTheBaseKey) {
    for (const auto& a : arrangedLayouts()) {
        const auto& l = layout(a.nr);
        SCOPED_TRACE(l.name);
        EXPECT_EQ(baseRow(l.buttons[0]), chars(a.row1));
        EXPECT_EQ(baseRow(l.buttons[1]), chars(a.row2));
        EXPECT_EQ(baseRow(l.buttons[2]), chars(a.row3));
        for (const auto& [row, pos, key] : a.extra) {
            // Stops before the indexing below would run past a row that is too short.
            ASSERT_LT(pos, l.buttons[row].size());
            EXPECT_EQ(l.buttons[row][pos], key);
        }
        for (const auto& row : l.buttons) {
            for (const auto& key : row) {
                auto cps = decode(key);
                ASSERT_TRUE(cps.has_value()) << key;
                EXPECT_GE(cps->size(), 1u) << key;
                EXPECT_LE(cps->size(), 11u) << key;
                // Alternates are whole precomposed letters, each offered once.
                EXPECT_EQ(std::set<char32_t>(cps->begin(), cps->end()).size(), cps->size()) << key;
                // U+0300 to U+036F are combining accents. A letter written as base plus accent
                // would count as two alternates, so each accented letter has to be a single code
                // point.
                for (char32_t cp : *cps) EXPECT_FALSE(cp >= 0x300 && cp <= 0x36F) << key;
                // Keys with a single character are exempt, so å or ´ may stand alone. The range
                // test comes before islower, which is defined only for values that fit an unsigned
                // char.
                if (cps->size() > 1) {
                    EXPECT_TRUE((*cps)[0] < 0x80 && std::islower(static_cast<int>((*cps)[0]))) << key;
                }
            }
        }
    }
}

// Complements the arrangement test, which looks at base characters and would pass with every
// accent missing.
TEST_F(LayoutRegistryTest, LatinLayoutsOfferTheLettersTheirLanguageNeeds) {
    struct Case {
        int nr;
        std::u32string letters;
    };
    const Case cases[] = {
        {1, U"čćđšž"},
        {3, U"àçéèíïóòúü"},
        {4, U"ěščřžýáíéúůďťň"},
        {6, U"čćđšž"},
        {7, U"éëïóöüĳ"},
        {8, U"éëïóöüĳ"},
        {10, U"šžõäöü"},
        {11, U"åäöšž"},
        {13, U"àâçéèêëîïôùûüÿæœ"},
        {14, U"àâçéèêëîïôùûüÿæœ"},
        {18, U"āēīōūʻ"},
        {19, U"áéíóöőúüű"},
        {20, U"áðéíóúýþæö"},
        {22, U"àèéìòù"},
        {24, U"āčēģīķļņšūž"},
        {25, U"ąčęėįšųūž"},
        {27, U"åøæé"},
        {28, U"ąćęłńóśźż"},
        {29, U"áàâãçéêíóôõú"},
        {30, U"ăâîșț"},
        {32, U"áäčďéíĺľňóôŕšťúýž"},
        {33, U"áéíñóúü"},
        {34, U"åäöé"},
        {36, U"çğıöşü"},
        {38, U"åæøé"},
    };
    for (const auto& c : cases) {
        const auto& l = layout(c.nr);
        SCOPED_TRACE(l.name);
        // All keys are joined into one text, so a letter counts wherever it is found: as an
        // alternate, or as a key of its own like the ʻ of layout 18.
        std::u32string offered;
        for (const auto& row : l.buttons)
            for (const auto& key : row) offered += decode(key).value();
        for (char32_t cp : c.letters)
            EXPECT_NE(offered.find(cp), std::u32string::npos) << std::hex << static_cast<std::uint32_t>(cp);
    }
}

// Covers layouts whose rows are given letter by letter. Number 21 has plain Latin rows and is here
// for its empty list, which demands that no key has alternates.
TEST_F(LayoutRegistryTest, OwnScriptLayoutsHaveTheirBaseRowsAndListedAlternates) {
    struct Case {
        int nr;
        KeyRows base;
        std::vector<std::string> alternates;  // every key string longer than one character
    };
    const Case cases[] = {
        {2,
         {{{"Я", "в", "е", "р", "т", "ъ", "у", "и", "о", "п", "ю"},
           {"А", "с", "д", "ф", "г", "х", "й", "к", "л", "ш", "щ"},
           {"З", "ь", "ц", "ж", "б", "н", "м", "ч"}}},
         {}},
        {26,
         {{{"Љ", "њ", "е", "р", "т", "ѕ", "у", "и", "о", "п", "ш"},
           {"А", "с", "д", "ф", "г", "х", "ј", "к", "л", "ч", "ќ"},
           {"З", "џ", "ц", "в", "б", "н", "м", "ѓ", "ж"}}},
         {}},
        {35,
         {{{"ต", "ค", "พ", "ะ", "ข", "ว", "ร", "น", "ย", "ไ", "ใ"},
           {"ห", "ก", "ด", "เ", "จ", "บ", "า", "ล", "ส", "แ"},
           {"ผ", "ป", "อ", "ง", "ช", "ท", "ม"}}},
         {"คฅ", "ขฃ", "าำๅ"}},
        {37,
         {{{"Й", "ц", "у", "к", "е", "н", "г", "ш", "щ", "з", "х"},
           {"Ф", "і", "в", "а", "п", "р", "о", "л", "д", "ж", "є"},
           {"Я", "ч", "с", "м", "и", "т", "ь", "б", "Ю"}}},
         {"её", "гґ", "ії", "єэ", "иы", "ьъ"}},
        {21, {{chars(kQwerty[0]), chars(kQwerty[1]), chars(kQwerty[2])}}, {}},
    };
    for (const auto& c : cases) {
        const auto& l = layout(c.nr);
        SCOPED_TRACE(l.name);
        // Filled row by row and left to right, so the expected list must be in that order too. Any
        // key with alternates that is not listed fails the comparison.
        std::vector<std::string> multi;
        for (std::size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(baseRow(l.buttons[r]), c.base[r]) << "row " << r + 1;
            for (const auto& key : l.buttons[r])
                if (charCount(key) > 1) multi.push_back(key);
        }
        EXPECT_EQ(multi, c.alternates);
    }
}

// The syllables are spread over the keys without overlap, and a blank key closes each of the first
// two rows.
TEST_F(LayoutRegistryTest, CherokeeKeysOfferTheSyllablesOfTheirConsonant) {
    const auto& l = layout(5);
    const KeyRows base = {{{"Ꮳ", "Ꮤ", "Ꭷ", "Ꮏ", "Ꮐ", "Ꮝ", "Ꮬ", "Ꮹ", "Ꮿ", ""},
                           {"Ꭶ", "Ꭽ", "Ꮃ", "Ꮉ", "Ꮎ", "Ꮖ", "Ꮜ", "Ꮣ", "Ꮭ", ""},
                           {"Ꭰ", "Ꭱ", "Ꭲ", "Ꭳ", "Ꭴ", "Ꭵ"}}};
    int withAlternates = 0;
    // Shared by all three rows, so a syllable repeated on another key is caught as well as one
    // repeated on the same key.
    std::set<char32_t> seen;
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(baseRow(l.buttons[r]), base[r]);
        for (const auto& key : l.buttons[r]) {
            // A blank key decodes to no characters, so it skips both the alternates check and the
            // loop below.
            auto cps = decode(key).value();
            if (cps.size() > 1) {
                ++withAlternates;
                // Rows count from 0: the six keys of the last row must carry one character each.
                EXPECT_LT(r, 2u) << key;
                EXPECT_LE(cps.size(), 11u);
            }
            for (char32_t cp : cps) {
                EXPECT_TRUE(cp >= 0x13A0 && cp <= 0x13F5) << key;
                EXPECT_TRUE(seen.insert(cp).second) << "offered twice: " << key;
            }
        }
    }
    // The first two rows have 18 lettered keys; 13 of them offer more than one syllable and five
    // stand alone.
    EXPECT_EQ(withAlternates, 13);
    EXPECT_EQ(l.buttons[0][9], "");
    EXPECT_EQ(l.buttons[1][9], "");
    // The "ts" key carries its whole row of the syllabary.
    EXPECT_EQ(l.buttons[0][0], "ᏣᏤᏥᏦᏧᏨ");
}

TEST_F(LayoutRegistryTest, GreekVowelsCarryTheirAccentedForms) {
    const auto& l = layout(17);
    const KeyRows base = {{{"ε", "ρ", "τ", "υ", "θ", "ι", "ο", "π", "´"},
                           {"α", "σ", "ς", "δ", "φ", "γ", "η", "ξ", "κ", "λ"},
                           {"ζ", "χ", "ψ", "ω", "ώ", "β", "ν", "μ"}}};
    // ω is left out on purpose of the comparison: ω and ώ are separate keys in the third row, so
    // neither has alternates.
    const std::set<std::string> vowels = {"ε", "υ", "ι", "ο", "α", "η"};
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(baseRow(l.buttons[r]), base[r]);
        for (const auto& key : l.buttons[r]) {
            auto cps = decode(key).value();
            bool vowel = vowels.count(firstChar(key)) > 0;
            // Works both ways: a vowel in the set must have alternates, and any other key must
            // have none.
            EXPECT_EQ(cps.size() > 1, vowel) << key;
            // The accent key ´ is U+00B4, which lies outside the Greek block and needs its own
            // exception.
            for (char32_t cp : cps) EXPECT_TRUE((cp >= 0x370 && cp <= 0x3FF) || cp == 0xB4) << key;
        }
    }
    EXPECT_EQ(l.buttons[1][0], "αά");
}

// Applies to all 42 layouts the rules that the script tests check only for theirs, so a layout
// without a table of its own is covered too.
TEST_F(LayoutRegistryTest, EveryKeyIsWellFormedAndWithinTheChartLimit) {
    for (const auto& l : registry.layouts()) {
        for (const auto& row : l.buttons) {
            for (const auto& key : row) {
                auto cps = decode(key);
                ASSERT_TRUE(cps.has_value()) << l.name;
                EXPECT_LE(cps->size(), 11u) << l.name << " " << key;
                EXPECT_TRUE(!key.empty() || l.nr == 5) << l.name;  // only Cherokee has blank keys
            }
        }
    }
}

// Tries each lookup with a hit and a miss. A miss gives a null pointer, or an empty list from
// allById.
TEST_F(LayoutRegistryTest, LooksUpByNumberIdAndName) {
    EXPECT_EQ(registry.byNr(9)->name, "English");
    EXPECT_EQ(registry.byNr(42)->id, "NUMERIC");
    // 0 and 43 lie just outside the numbers in use, 1 to 42.
    EXPECT_EQ(registry.byNr(0), nullptr);
    EXPECT_EQ(registry.byNr(43), nullptr);

    // Several layouts share an id, and byId gives the first in list order: 12 out of 12, 13 and
    // 14.
    EXPECT_EQ(registry.byId("fr")->nr, 12);
    EXPECT_EQ(registry.byId("MATH")->nr, 41);
    EXPECT_EQ(registry.byId("ja"), nullptr);
    std::vector<int> french;
    for (const auto* l : registry.allById("fr")) french.push_back(l->nr);
    EXPECT_EQ(french, (std::vector<int>{12, 13, 14}));
    EXPECT_TRUE(registry.allById("ja").empty());

    EXPECT_EQ(registry.byIdAndNr("fr", 14)->name, "French, Switzerland");
    EXPECT_EQ(registry.byIdAndNr("de", 16)->country, std::optional<std::string>("CH"));
    // Both parts must match: layout 9 exists, but its id is "en".
    EXPECT_EQ(registry.byIdAndNr("fr", 9), nullptr);

    EXPECT_EQ(registry.byName("English")->nr, 9);
    EXPECT_EQ(registry.byName("lithuanian")->id, "lt");
    // Names are matched with their capitals.
    EXPECT_EQ(registry.byName("english"), nullptr);
}

// A layout carries its number with it, so lookups by number must not depend on the position in the
// list.
TEST_F(LayoutRegistryTest, NumbersSurviveSortingInPlace) {
    auto& layouts = registry.layouts();
    // Without folding, "lithuanian" would sort after every name that starts with a capital. The
    // cast keeps toupper within the values it accepts.
    auto folded = [](const std::string& s) {
        std::string out = s;
        for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    std::sort(layouts.begin(), layouts.end(), [&](const KeyboardLayout& a, const KeyboardLayout& b) {
        return folded(a.name) < folded(b.name);
    });

    EXPECT_EQ(layouts[0].name, "Arabic");
    EXPECT_EQ(layouts[8].name, "Dutch");  // the ninth entry is no longer layout 9
    // A lookup by position would return the ninth entry, Dutch, instead.
    EXPECT_EQ(registry.byNr(9)->name, "English");
    EXPECT_EQ(registry.byNr(40)->name, "Arabic");
    EXPECT_EQ(registry.byIdAndNr("nl", 8)->name, "Dutch Belgium");
    EXPECT_EQ(registry.byId("fr")->name, "French, Canada");  // first in the new order

    KeyboardLayout extra;
    extra.id = "xx";
    extra.name = "Extra";
    // The new number follows the highest in use. After the sort the last entry is Ukrainian with
    // 37, so counting on from it would give 38, which Danish already has.
    EXPECT_EQ(registry.registerKeyboard(extra), 43);
    EXPECT_EQ(registry.byNr(43)->name, "Extra");
}

// Each call must build its own layouts: an edited key and a removed entry in the first registry
// may not show up in the second.
TEST(LayoutRegistryFresh, EachRegistryIsIndependent) {
    LayoutRegistry first = makeLayoutRegistry();
    // Index 8 is layout 9, English, as long as the list is unsorted.
    first.layouts()[8].buttons[0][0] = "Q";
    first.layouts().pop_back();
    LayoutRegistry second = makeLayoutRegistry();
    EXPECT_EQ(second.size(), 42u);
    EXPECT_EQ(second.byNr(9)->buttons[0][0], "q");

    LayoutRegistry empty;
    // Numbering starts at 1 in an empty registry, and the number returned is also the one stored
    // in the layout.
    EXPECT_EQ(empty.registerKeyboard(KeyboardLayout{}), 1);
    EXPECT_EQ(empty.byNr(1)->nr, 1);
}

}  // namespace
}  // namespace quillet
