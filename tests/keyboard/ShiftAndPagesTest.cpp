// Shift, caps lock and the 400 ms double tap; the page key, its 600 ms guard, and the symbol
// pages.
#include "KeyboardRig.hpp"

namespace quillet::testing {
namespace {

// Lifts at exactly `t`, the moment a key fires.
void tapEndingAt(KeyboardRig& rig, const MonoKey& key, double t) {
    const Point p = rig.centre(key);
    rig.down(p.x, p.y);
    rig.at(t);
    rig.up(p.x, p.y);
}

TEST(Shift, OneTapTypesOneCapital) {
    KeyboardRig rig;
    rig.open("a");
    rig.tapKey(*rig.keyboard->uppercaseKey());
    EXPECT_TRUE(rig.keyboard->uppercaseKey()->isSelected());
    EXPECT_EQ(rig.key("q")->graphics()->text->text(), "Q");
    rig.tapKey("b");
    rig.tapKey("c");
    EXPECT_EQ(rig.text(), "aBc");
    EXPECT_FALSE(rig.keyboard->uppercaseKey()->isSelected());
}

// A second tap within 400 ms of the first locks capitals; one at 400 ms only toggles.
TEST(Shift, ASecondTapWithinTheWindowLocksCapitals) {
    for (const double gap : {399.0, 400.0}) {
        SCOPED_TRACE(gap);
        KeyboardRig rig;
        rig.open("a");
        MonoKey& shift = *rig.keyboard->uppercaseKey();
        const double t0 = rig.now() + 50;
        tapEndingAt(rig, shift, t0);
        tapEndingAt(rig, shift, t0 + gap);
        rig.wait(500);
        const bool locked = gap < 400;
        EXPECT_EQ(rig.keyboard->shiftLocked(), locked);
        EXPECT_EQ(shift.isSelected(), locked);
        for (const char* c : {"b", "c"}) rig.tapKey(c);
        EXPECT_EQ(rig.text(), locked ? "aBC" : "abc");
    }
}

TEST(Shift, CapsLockEndsWithTheNextTapAfterTheWindow) {
    KeyboardRig rig;
    rig.open("");
    rig.keyboard->toLowerCase();
    MonoKey& shift = *rig.keyboard->uppercaseKey();
    rig.tapKey(shift);
    rig.tapKey(shift);
    ASSERT_TRUE(rig.keyboard->shiftLocked());
    rig.wait(500);
    rig.tapKey("a");
    rig.tapKey("b");
    EXPECT_TRUE(shift.isSelected());
    rig.tapKey(shift);
    EXPECT_FALSE(shift.isSelected());
    EXPECT_FALSE(rig.keyboard->shiftLocked());
    rig.tapKey("c");
    EXPECT_EQ(rig.text(), "ABc");
}

// Automatic shift changes never open the window: a tap right after backspace emptied the text
// toggles shift off instead of locking.
TEST(Shift, AutomaticChangesOpenNoWindow) {
    KeyboardRig rig;
    rig.open("a");
    rig.tapKey(*rig.keyboard->backspaceButton());
    ASSERT_TRUE(rig.keyboard->uppercaseKey()->isSelected());
    rig.tapKey(*rig.keyboard->uppercaseKey());
    EXPECT_FALSE(rig.keyboard->uppercaseKey()->isSelected());
    EXPECT_FALSE(rig.keyboard->shiftLocked());
}

TEST(Shift, EveryPageBuildEndsCapsLock) {
    KeyboardRig rig;
    rig.open("a");
    MonoKey& shift = *rig.keyboard->uppercaseKey();
    rig.tapKey(shift);
    rig.tapKey(shift);
    ASSERT_TRUE(rig.keyboard->shiftLocked());
    rig.keyboard->reset();
    EXPECT_FALSE(rig.keyboard->shiftLocked());
    EXPECT_FALSE(shift.isSelected());
}

// A keyboard sent away with capitals locked (as the search's Enter does, with no edit to end)
// comes back for a written text in small letters.
TEST(Shift, AFreshShowingForgetsCapsLock) {
    KeyboardRig rig;
    rig.open("");
    MonoKey& shift = *rig.keyboard->uppercaseKey();
    rig.tapKey(shift);
    rig.tapKey(shift);
    ASSERT_TRUE(rig.keyboard->shiftLocked());
    rig.keyboard->animateOut();
    rig.wait(1000);
    rig.open("Bread");
    EXPECT_FALSE(rig.keyboard->shiftLocked());
    EXPECT_FALSE(rig.keyboard->shiftOn());
    rig.tapKey("s");
    EXPECT_EQ(rig.text(), "Breads");
}

// On the Hebrew layout the shift key is hidden and no touch chooses it, not even one on its place.
TEST(Shift, ARightToLeftLayoutHasNoShiftKey) {
    KeyboardRig rig(phoneDevice(), 39);
    rig.open("");
    MonoKey& shift = *rig.keyboard->uppercaseKey();
    EXPECT_FALSE(shift.isShown());
    rig.tapKey(shift);
    EXPECT_EQ(rig.text(), "ז");
}

TEST(PageKey, SwitchesToNumericAndBackWithItsGuard) {
    for (const double gap : {599.0, 600.0}) {
        SCOPED_TRACE(gap);
        KeyboardRig rig;
        rig.open("a");
        MonoKey& page = *rig.keyboard->numericKey();
        const double t0 = rig.now() + 50;
        tapEndingAt(rig, page, t0);
        EXPECT_EQ(rig.keyboard->activeId().symbols(), SymbolPage::NUMERIC);
        EXPECT_TRUE(rig.keyboard->isNumeric());
        EXPECT_EQ(page.graphics()->text->text(), "ABC");
        tapEndingAt(rig, page, t0 + gap);
        const bool switched = gap >= 600;
        EXPECT_EQ(rig.keyboard->activeId().id(), switched ? "en" : "NUMERIC");
        EXPECT_EQ(page.graphics()->text->text(), switched ? "123" : "ABC");
        rig.wait(800);
        rig.expectPoolWhole();
    }
}

TEST(PageKey, ShiftTurnsBetweenNumericAndMath) {
    KeyboardRig rig;
    rig.open("a");
    rig.tapKey(*rig.keyboard->numericKey());
    rig.wait(700);
    rig.tapKey("1");
    MonoKey& shift = *rig.keyboard->uppercaseKey();
    rig.tapKey(shift);
    EXPECT_EQ(rig.keyboard->activeId().symbols(), SymbolPage::MATH);
    EXPECT_TRUE(shift.isSelected());
    EXPECT_TRUE(rig.keyboard->shiftLocked());
    rig.wait(700);
    rig.tapKey("[");
    rig.tapKey("]");
    EXPECT_EQ(rig.text(), "a1[]");
    rig.tapKey(shift);
    EXPECT_EQ(rig.keyboard->activeId().symbols(), SymbolPage::NUMERIC);
    EXPECT_FALSE(shift.isSelected());
    EXPECT_FALSE(rig.keyboard->shiftLocked());
    // From MATH the page key goes back to the letters.
    rig.tapKey(shift);
    rig.wait(700);
    rig.tapKey(*rig.keyboard->numericKey());
    EXPECT_EQ(rig.keyboard->activeId().id(), "en");
    EXPECT_FALSE(rig.keyboard->isNumeric());
}

// On a symbol page backspace emptying the text turns nothing on; each showing opens on letters.
TEST(PageKey, SymbolPagesKeepShiftOffAndEveryShowingStartsOnLetters) {
    KeyboardRig rig;
    rig.open("a");
    rig.tapKey(*rig.keyboard->numericKey());
    rig.tapKey(*rig.keyboard->backspaceButton());
    EXPECT_EQ(rig.text(), "");
    EXPECT_EQ(rig.keyboard->activeId().symbols(), SymbolPage::NUMERIC);
    EXPECT_FALSE(rig.keyboard->uppercaseKey()->isSelected());
    rig.keyboard->animateOut();
    rig.wait(600);
    rig.open("");
    EXPECT_EQ(rig.keyboard->activeId().id(), "en");
    EXPECT_EQ(rig.keyboard->numericKey()->graphics()->text->text(), "123");
    EXPECT_TRUE(rig.keyboard->uppercaseKey()->isSelected());
}

}  // namespace
}  // namespace quillet::testing
