// The cursor stands by the direction of the text at it, whatever the keyboard's layout: at the
// left end of right-to-left text pasted on the English layout, beside the character before it
// in mixed text, and where it always stood in left-to-right text.
#include <functional>

#include "KeyboardRig.hpp"

namespace quillet::testing {
namespace {

constexpr int kEnglish = 9, kHebrew = 39;

struct CaretCase {
    const char* name;
    int layout;
    std::string text;
    int index;  // -1: at the end, where the paste leaves it
    // Where the bar's left edge stands, from the drawn text's left edge, given widths as measured.
    std::function<double(const std::function<double(const std::string&)>& width)> expected;
};

class CaretDirection : public ::testing::TestWithParam<CaretCase> {};

TEST_P(CaretDirection, StandsByTheTextAtIt) {
    const CaretCase& c = GetParam();
    KeyboardRig rig(phoneDevice(), c.layout);
    rig.open("");
    rig.keyboard->paste(c.text);
    ASSERT_EQ(rig.text(), c.text);
    ASSERT_EQ(rig.keyboard->cursorIndex(), rig.utf8.len(c.text));
    if (c.index >= 0) rig.keyboard->setCursorIndex(c.index);
    const auto width = [&](const std::string& s) {
        return rig.platform.display.textEngine()->measure(s, rig.row->label->size()).width;
    };
    const Bounds box = rig.row->label->screenBounds();
    ASSERT_NEAR(box.width(), width(c.text), 1e-6);  // drawn unsqueezed
    const RectShapePtr& bar = rig.keyboard->cursor()._marker;
    ASSERT_TRUE(bar);
    // Shaped alone, a piece of a word may be a pixel wider or narrower than inside it.
    EXPECT_NEAR(bar->x - 2 - box.xMin, c.expected(width), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CaretDirection,
    ::testing::Values(
        CaretCase{"ArabicAtTheEnd", kEnglish, "حليب طازج", -1, [](auto&) { return 0.0; }},
        CaretCase{"HebrewAtTheEnd", kEnglish, "חלב טרי", -1, [](auto&) { return 0.0; }},
        CaretCase{"HebrewAtTheStart", kEnglish, "חלב טרי", 0, [](auto& w) { return w("חלב טרי"); }},
        // After "ח" of "חלב": at its left edge, inside the word.
        CaretCase{"HebrewInside", kEnglish, "חלב טרי", 1, [](auto& w) { return w("חלב טרי") - w("ח"); }},
        CaretCase{"EnglishAtTheEnd", kEnglish, "Fresh milk", -1, [](auto& w) { return w("Fresh milk"); }},
        CaretCase{"EnglishInside", kEnglish, "Fresh milk", 3, [](auto& w) { return w("Fre"); }},
        // Left to right first: the Hebrew word stands at the right end, its end at its left.
        CaretCase{"MixedHebrewLast", kEnglish, "Milk חלב", -1, [](auto& w) { return w("Milk "); }},
        CaretCase{"MixedInTheEnglish", kEnglish, "Milk חלב", 2, [](auto& w) { return w("Mi"); }},
        CaretCase{"MixedAfterTheFirstHebrew", kEnglish, "Milk חלב", 6,
                  [](auto& w) { return w("Milk חלב") - w("ח"); }},
        // Right to left first: the English word stands at the left end, its end at its right.
        CaretCase{"MixedEnglishLast", kEnglish, "חלב Milk", -1, [](auto& w) { return w("Milk"); }},
        CaretCase{"MixedAfterTheHebrew", kEnglish, "חלב Milk", 3,
                  [](auto& w) { return w("חלב Milk") - w("חלב"); }},
        // The Hebrew layout puts the cursor by the text, too.
        CaretCase{"EnglishOnTheHebrewLayout", kHebrew, "Milk", -1, [](auto& w) { return w("Milk"); }},
        CaretCase{"HebrewOnTheHebrewLayout", kHebrew, "חלב", -1, [](auto&) { return 0.0; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::testing
