// The colour picker under a list's name: it shows while the name is edited, a finger put down on
// a square chooses it and each square it slides over, and the choice colours the list at once.
#include "colour/ColorPicker.hpp"

#include <string>

#include "../list/ListTestSupport.hpp"
#include "colour/Palette.hpp"
#include "keyboard/entry/KeyBoard.hpp"

namespace quillet::testing {
namespace {

struct ColorPicker_ : ListFixture {
    ColorPicker& picker() { return h.app->colorPicker(); }
    int lastColor() { return h.app->pieChart().lastColor(); }
    // The middle of swatch i on screen.
    double swatchX(int i) { return ((i - 1) % 5 + 0.5) * picker().side(); }
    double swatchY(int i) { return S() + ((i - 1) / 5 + 0.5) * picker().side(); }

    // Starts editing the name of a list of "My lists".
    std::shared_ptr<ListViewButton> editName(const std::string& name, double settleMs = 900) {
        if (!active().showsAllLists()) tapRow("My lists");
        auto r = row(name);
        if (!r) return nullptr;
        h.app->textEntry().setFocus(*r, active());
        h.waitMs(settleMs);
        return r;
    }
    std::vector<PlaybackRecord> choiceSounds(std::size_t from) {
        std::vector<PlaybackRecord> out;
        for (const auto& r : h.soundsSince(from))
            if (r.name == "move_begin") out.push_back(r);
        return out;
    }
};

TEST_F(ColorPicker_, ANameEditShowsItOnTheListsOwnColourAndTheEditsEndHidesIt) {
    auto shopping = editName("Shopping list");
    ASSERT_TRUE(shopping);
    ASSERT_EQ(shopping->node()->color, 3);
    EXPECT_TRUE(picker().isShown());
    EXPECT_EQ(picker().activeColor(), 3);
    EXPECT_EQ(lastColor(), 3);  // a list made next takes it
    for (int i = 1; i <= ColorPicker::kSwatches; ++i) {
        const ColorPicker::Swatch& s = picker().swatch(i);
        EXPECT_TRUE(s.group->isVisible) << i;
        EXPECT_NEAR(s.scale, 1, 1e-9) << i;
        EXPECT_EQ(s.isMouseOver, i == 3) << i;
        // Only the ten list colours are offered, never the neutral one.
        EXPECT_EQ(s.colour->fill.top, Palette::color(i)) << i;
        EXPECT_NE(s.colour->fill.top, Palette::color(Palette::kNeutral)) << i;
    }
    EXPECT_NEAR(picker().swatch(3).group->xScale, 1.3, 1e-9);  // the chosen one stands out

    h.key(DesktopKey::Return);
    EXPECT_FALSE(picker().isShown());
    EXPECT_FALSE(picker().hearsTouches());
    h.waitMs(600);
    for (int i = 1; i <= ColorPicker::kSwatches; ++i) EXPECT_FALSE(picker().swatch(i).group->isVisible) << i;

    // An item's edit offers no colour.
    tapRow("Shopping list");
    auto eggs = row("Eggs");
    ASSERT_TRUE(eggs);
    h.app->textEntry().setFocus(*eggs, active());
    h.waitMs(900);
    EXPECT_FALSE(picker().isShown());
}

TEST_F(ColorPicker_, ASlideFromASwatchChoosesEachOnePassedWithASoundAndRecoloursTheList) {
    auto shopping = editName("Shopping list");
    ASSERT_TRUE(shopping);
    const std::size_t before = h.soundCount();
    h.tap(swatchX(7), swatchY(7));
    EXPECT_EQ(shopping->node()->color, 7);
    EXPECT_EQ(lastColor(), 7);

    h.down(1, swatchX(2), swatchY(2));
    h.move(1, swatchX(3), swatchY(3));
    h.move(1, swatchX(3) + 3, swatchY(3));  // still on 3: no new choice
    h.move(1, swatchX(4), swatchY(4));
    h.up(1, swatchX(4), swatchY(4));
    h.waitMs(200);
    const auto sounds = choiceSounds(before);
    ASSERT_EQ(sounds.size(), 4u);
    const double pitches[] = {6.5, 4, 4.5, 5};  // 3 + i / 2
    for (std::size_t k = 0; k < sounds.size(); ++k) EXPECT_DOUBLE_EQ(sounds[k].pitch, pitches[k]) << k;
    EXPECT_EQ(shopping->node()->color, 4);
    EXPECT_EQ(picker().activeColor(), 4);
    EXPECT_EQ(lastColor(), 4);
    EXPECT_NEAR(picker().swatch(4).mouseOverScale, 1, 1e-9);
    EXPECT_NEAR(picker().swatch(2).mouseOverScale, 0, 1e-9);

    // The colour outlives the edit, and opening again on it sends nothing.
    h.key(DesktopKey::Return);
    h.waitMs(800);
    EXPECT_EQ(shopping->node()->color, 4);
    const std::size_t reopened = h.soundCount();
    h.app->textEntry().setFocus(*row("Shopping list"), active());
    h.waitMs(900);
    EXPECT_TRUE(choiceSounds(reopened).empty());
    EXPECT_EQ(picker().activeColor(), 4);
}

// Touches that must choose nothing, each in a fresh edit of "Shopping list".
struct Untouched {
    const char* name;
    double settleMs;  // after the edit starts, before the touch
    void (*touch)(ColorPicker_&);
};

TEST_F(ColorPicker_, TouchesTooEarlyOrBegunOutsideChooseNothing) {
    const Untouched cases[] = {
        // The picker shows 100 ms after the edit starts and hears nothing for 700 ms more.
        {"a tap within the guard", 780, [](ColorPicker_& t) { t.h.tap(t.swatchX(6), t.swatchY(6)); }},
        {"a slide begun within the guard", 700,
         [](ColorPicker_& t) {
             t.h.down(1, t.swatchX(6), t.swatchY(6));
             t.h.waitMs(200);
             t.h.move(1, t.swatchX(7), t.swatchY(7));
             t.h.up(1, t.swatchX(7), t.swatchY(7));
         }},
        {"a slide begun below the swatches", 900,
         [](ColorPicker_& t) {
             const double below = t.S() + 2 * t.picker().side() + 10;
             t.h.down(1, t.swatchX(6), below);
             t.h.move(1, t.swatchX(6), t.swatchY(6));
             t.h.move(1, t.swatchX(1), t.swatchY(1));
             t.h.up(1, t.swatchX(1), t.swatchY(1));
         }},
    };
    for (const Untouched& c : cases) {
        SCOPED_TRACE(c.name);
        auto shopping = editName("Shopping list", c.settleMs);
        ASSERT_TRUE(shopping);
        const auto was = shopping->node()->color;
        const std::size_t before = h.soundCount();
        c.touch(*this);
        EXPECT_EQ(shopping->node()->color, was);
        EXPECT_EQ(lastColor(), was);
        EXPECT_TRUE(choiceSounds(before).empty());
        h.key(DesktopKey::Return);
        h.waitMs(800);
    }
    // Once the edit is over, the squares' place is the list's again.
    h.tap(swatchX(1), swatchY(1));
    EXPECT_FALSE(picker().isShown());
    EXPECT_EQ(lastColor(), 3);
}

}  // namespace
}  // namespace quillet::testing
