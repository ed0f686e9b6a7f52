/*
 * Checks device classification and alphabetical sorting against fixed tables of expected results.
 * Small builders fill in just the device fields a check reads, leaving the rest at their defaults.
 * The sorting checks build on the key checks: the key is pinned down byte by byte first, then
 * sorted lists are compared with the order those keys give.
 */
#include "utils/Utils.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

DeviceInfo screen(int w, int h) {
    DeviceInfo d;
    d.screenWidth = w;
    d.screenHeight = h;
    return d;
}

DeviceInfo model(std::string m) {
    DeviceInfo d;
    d.model = std::move(m);
    return d;
}

TEST(Utils, TabletSizesInEitherOrientation) {
    struct Case {
        int w, h;
        bool tablet;
    };
    // Shape decides, not size: 600x1024 (ratio 1.71) counts as a tablet while the larger 720x1280
    // (1.78) does not.
    for (const Case& c :
         {Case{1280, 800, true}, Case{800, 1280, true}, Case{1280, 720, false}, Case{768, 1280, true},
          Case{1280, 768, true}, Case{1536, 2048, true}, Case{600, 1024, true}, Case{640, 1136, false},
          Case{540, 960, false}, Case{768, 1024, true}})
        EXPECT_EQ(Utils::isTablet(screen(c.w, c.h)), c.tablet) << c.w << "x" << c.h;
}

TEST(Utils, ModelChecks) {
    struct Case {
        const char* model;
        bool ios, kindle;
    };
    // The iOS check is case-sensitive and leaves iPods out; the Kindle check ignores case and
    // finds the word inside a longer model name.
    for (const Case& c :
         {Case{"iPhone", true, false}, Case{"iPad", true, false}, Case{"iPhone5,2", true, false},
          Case{"iPod", false, false}, Case{"iPod touch", false, false}, Case{"Kindle Fire", false, true},
          Case{"kindle", false, true}, Case{"AmazonKINDLEx", false, true}, Case{"Nexus 4", false, false},
          Case{"iphone", false, false}, Case{"", false, false}}) {
        EXPECT_EQ(Utils::isIOS(model(c.model)), c.ios) << c.model;
        EXPECT_EQ(Utils::isKindle(model(c.model)), c.kindle) << c.model;
    }
}

TEST(Utils, SortKeyIsTheDecimalBytesOfTheUpperCasedText) {
    EXPECT_EQ(Utils::sortKey(""), "0");
    // A leading 0, then 65 for A and 66 for the upper-cased b; codes are not padded, so a tab adds
    // a single 9.
    EXPECT_EQ(Utils::sortKey("Ab"), "06566");
    EXPECT_EQ(Utils::sortKey("ab 1"),
              "0656632"
              "49");
    EXPECT_EQ(Utils::sortKey("Ö"), "0195150");  // only ASCII letters are upper-cased
    EXPECT_EQ(Utils::sortKey("\t"), "09");
}

struct Layout {
    std::string name;
    int nr;
    std::string sortIndex;
};

std::vector<std::string> sortedNames(std::vector<Layout> list) {
    Utils::sortAlpha(list, &Layout::name);
    std::vector<std::string> names;
    for (const Layout& l : list) {
        // The records arrive with an empty sortIndex, so this shows that sorting also stores each
        // key in its record.
        EXPECT_EQ(l.sortIndex, Utils::sortKey(l.name));
        names.push_back(l.name);
    }
    return names;
}

TEST(Utils, SortAlphaIgnoresCaseAndPutsPrefixesFirst) {
    EXPECT_EQ(sortedNames({{"lithuanian", 1, ""}, {"Latvian", 2, ""}, {"Macedonian", 3, ""}}),
              (std::vector<std::string>{"Latvian", "lithuanian", "Macedonian"}));
    // The key of "Dutch" is the start of the key of "Dutch Belgium", and the shorter text sorts
    // first.
    EXPECT_EQ(sortedNames({{"Dutch Belgium", 1, ""}, {"Dutch", 2, ""}, {"Danish", 3, ""}}),
              (std::vector<std::string>{"Danish", "Dutch", "Dutch Belgium"}));
    // Every byte of a non-ASCII character is worth three digits, so such names come first.
    EXPECT_EQ(sortedNames({{"Zulu", 1, ""}, {"Ärger", 2, ""}, {"Arabic", 3, ""}}),
              (std::vector<std::string>{"Ärger", "Arabic", "Zulu"}));
}

TEST(Utils, SortAlphaKeepsTheRecordsWhole) {
    std::vector<Layout> list{{"Math", 40, ""}, {"English", 1, ""}, {"Numeric", 39, ""}};
    Utils::sortAlpha(
        list, [](const Layout& l) -> const std::string& { return l.name; },
        [](Layout& l) -> std::string& { return l.sortIndex; });
    ASSERT_EQ(list.size(), 3u);
    // The numbers follow their names; 1, 40, 39 is neither the input order nor ascending.
    EXPECT_EQ(list[0].nr, 1);
    EXPECT_EQ(list[1].nr, 40);
    EXPECT_EQ(list[2].nr, 39);
}

}  // namespace
}  // namespace quillet
