// The cursor drawn from measured widths, placed by a touch in the top row (with the fine
// control lower on the screen), the two-finger selection, right-to-left measuring, blinking.
#include "KeyboardRig.hpp"

namespace quillet::testing {
namespace {

double width(KeyboardRig& rig, const std::string& text) {
    return rig.platform.display.textEngine()->measure(text, rig.row->label->size()).width;
}

Bounds drawnBox(KeyboardRig& rig) {
    return rig.row->label->screenBounds();
}

// One finger in the top row, lifted at once.
void touchTop(KeyboardRig& rig, double x, double y = -1) {
    if (y < 0) y = rig.S / 2;
    rig.down(x, y);
    rig.frame();
    rig.up(x, y);
}

TEST(Cursor, IsDrawnAfterTheMeasuredTextBeforeIt) {
    KeyboardRig rig;
    rig.open("Shopping");
    const RectShapePtr bar = rig.keyboard->cursor()._marker;
    ASSERT_TRUE(bar);
    const Bounds box = drawnBox(rig);
    EXPECT_NEAR(bar->x, box.xMin + width(rig, "Shopping") + 2, 1e-6);
    EXPECT_NEAR(bar->y, rig.S / 2, 1e-9);
    EXPECT_NEAR(bar->height(), rig.row->label->height(), 1e-9);
    rig.keyboard->setCursorIndex(4);
    EXPECT_NEAR(bar->x, box.xMin + width(rig, "Shop") + 2, 1e-6);
    // A long text drawn squeezed: the widths are scaled as drawn.
    rig.keyboard->animateOut();
    rig.wait(600);
    rig.open("A text of thirty characters abc");
    const double scale = rig.row->label->xScale;
    ASSERT_LT(scale, 1);
    rig.keyboard->setCursorIndex(6);
    EXPECT_NEAR(rig.keyboard->cursor()._marker->x, drawnBox(rig).xMin + width(rig, "A text") * scale + 2,
                1e-6);
}

// The edited text hears when its edit begins and ends, and is asked to show the bar's place
// before the bar is drawn there.
TEST(Cursor, AsksTheEditedTextToShowItsPlace) {
    KeyboardRig rig;
    const auto first = rig.open("Shopping");
    EXPECT_TRUE(first->editing);
    EXPECT_NEAR(first->kept.first, width(rig, "Shopping"), 1e-6);
    EXPECT_NEAR(first->kept.second, width(rig, "Shopping") + 2 + TextCursor::kWidth, 1e-6);
    rig.keyboard->setCursorIndex(4);
    EXPECT_NEAR(first->kept.first, width(rig, "Shop"), 1e-6);
    // Another text taken up ends the first one's edit; the keyboard going ends the second's.
    const auto second = rig.open("Milk");
    EXPECT_FALSE(first->editing);
    EXPECT_TRUE(second->editing);
    rig.keyboard->animateOut();
    EXPECT_FALSE(second->editing);
}

TEST(Cursor, FadesInThenBlinks) {
    KeyboardRig rig;
    rig.row = std::make_shared<TestRow>(rig.platform.display, rig.utf8, rig.W, rig.S, rig.env, "Milk");
    rig.keyboard->setFocus(rig.row);
    const RectShapePtr bar = rig.keyboard->cursor()._marker;
    rig.wait(499);
    EXPECT_EQ(bar->alpha, 0);
    // Then 200 ms fades, one after the other: nearly full and nearly empty in turn.
    int turns = 0;
    bool on = false;
    for (int i = 0; i < 120; ++i) {
        rig.frame();
        const double a = bar->alpha;
        if (on ? a < 0.1 : a > 0.9) {
            ++turns;
            on = !on;
        }
    }
    EXPECT_GE(turns, 9);
    EXPECT_LE(turns, 10);
}

// The ends of the text, beyond them (clamped), and the add button's square, which never moves it.
TEST(Cursor, ATouchInTheTopRowPlacesIt) {
    KeyboardRig rig;
    rig.open("Shopping");
    const Bounds box = drawnBox(rig);
    const std::pair<double, int> cases[] = {
        {box.xMin + 1, 0},
        {box.xMax - 1, 7},
        {box.xMin - 30, 0},
        {box.xMax + 60, 8},
        {box.xMin + box.width() / 2 + 1, 4},
    };
    for (const auto& [x, want] : cases) {
        touchTop(rig, x);
        EXPECT_EQ(rig.keyboard->cursorIndex(), want) << x;
    }
    rig.keyboard->setCursorIndex(3);
    touchTop(rig, rig.W - rig.S / 2);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 3);
    // Nor does a touch below the top row.
    touchTop(rig, box.xMin + 1, rig.S * 1.5);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 3);
}

// Sliding down, the finger's place across the whole screen takes over: at the bottom the index
// follows x / W whatever the text's width.
TEST(Cursor, LowerDownTheFingerWorksAcrossTheWholeWidth) {
    KeyboardRig rig;
    rig.open("Shopping list");
    const Bounds box = drawnBox(rig);
    rig.down(box.xMin + 2, rig.S / 2);
    rig.frame();
    EXPECT_EQ(rig.keyboard->cursorIndex(), 0);
    const double x = rig.W * 0.5;
    rig.move(x, rig.Hc);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 6);  // ⌊0.5 × 13⌋
    rig.move(rig.W * 0.99, rig.Hc);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 12);
    // Halfway down, half of each.
    const double y = rig.S + (rig.Hc - rig.S) / 2, fx = box.xMin + box.width() * 0.2;
    rig.move(fx, y);
    const double f = 0.2 + (fx / rig.W - 0.2) * 0.5;
    EXPECT_EQ(rig.keyboard->cursorIndex(), static_cast<int>(std::floor(f * 13)));
    rig.up(fx, y);
    // The cursor touch pressed no key on the way.
    EXPECT_EQ(rig.text(), "Shopping list");
}

// "Shopping", the anchor dropped at the middle, the first finger moved to the end: characters
// 5 to 8 are selected; typing x gives "Shopx" with the cursor after it.
TEST(Selection, ASecondFingerDropsTheAnchorAndTheFirstExtends) {
    KeyboardRig rig;
    rig.open("Shopping");
    const Bounds box = drawnBox(rig);
    const double y = rig.S / 2;
    rig.down(box.xMin + box.width() * 0.5 + 0.5, y, 1);
    rig.frame();
    rig.down(rig.W / 2, rig.H / 2, 2);
    EXPECT_NEAR(rig.keyboard->cursor().startProcent, 0.5, 0.01);
    rig.move(box.xMax + 10, y, 1);
    rig.up(rig.W / 2, rig.H / 2, 2);
    rig.up(box.xMax + 10, y, 1);
    const auto sel = rig.keyboard->selection();
    ASSERT_TRUE(sel);
    EXPECT_EQ(*sel, std::make_pair(4, 8));
    const RectShapePtr& hl = rig.keyboard->textSelect().bg;
    ASSERT_TRUE(hl->isVisible);
    EXPECT_NEAR(hl->x, box.xMin + width(rig, "Shop"), 1e-6);
    EXPECT_NEAR(hl->width(), width(rig, "Shopping") - width(rig, "Shop"), 1e-6);
    // Right behind the text in its own group, so the letters keep their colour on it.
    EXPECT_EQ(hl->blendMode, BlendMode::Normal);
    ASSERT_EQ(hl->parent(), rig.row->group.get());
    EXPECT_EQ(rig.row->group->indexOf(*hl) + 1, rig.row->group->indexOf(*rig.row->label));
    rig.tapKey("x");
    EXPECT_EQ(rig.text(), "Shopx");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 5);
    EXPECT_FALSE(hl->isVisible);
}

TEST(Selection, ANewCursorTouchEnterAndHidingClearIt) {
    KeyboardRig rig;
    rig.open("Shopping");
    rig.keyboard->selectRange(0, 4);
    touchTop(rig, drawnBox(rig).xMin + 2);
    EXPECT_FALSE(rig.keyboard->selection());
    rig.keyboard->selectRange(0, 4);
    rig.keyboard->animateOut();
    EXPECT_FALSE(rig.keyboard->selection());
    EXPECT_FALSE(rig.keyboard->textSelect().bg->isVisible);
    EXPECT_EQ(rig.text(), "Shopping");
}

// Right to left: the right end of the text is index 0, the cursor is drawn after the text that
// follows it, and the highlight covers the selected characters where they are drawn.
TEST(RightToLeft, CursorAndSelectionMeasureFromTheRight) {
    KeyboardRig rig(phoneDevice(), 39);
    rig.open("שלום עולם");
    const Bounds box = drawnBox(rig);
    const int length = rig.utf8.len(rig.text());
    touchTop(rig, box.xMax - 1);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 0);
    EXPECT_NEAR(rig.keyboard->cursor()._marker->x, box.xMin + width(rig, rig.text()) + 2, 1e-6);
    touchTop(rig, box.xMin + 1);
    EXPECT_EQ(rig.keyboard->cursorIndex(), length - 1);
    touchTop(rig, box.xMin - 20);
    EXPECT_EQ(rig.keyboard->cursorIndex(), length);
    EXPECT_NEAR(rig.keyboard->cursor()._marker->x, box.xMin + 2, 1e-6);

    // The first word (characters 1 to 4) stands at the right end.
    rig.keyboard->selectRange(0, 4);
    const RectShapePtr& hl = rig.keyboard->textSelect().bg;
    ASSERT_TRUE(hl->isVisible);
    EXPECT_NEAR(hl->x, box.xMin + width(rig, rig.utf8.sub(rig.text(), 5)), 1e-6);
    EXPECT_NEAR(hl->x + hl->width(), box.xMin + width(rig, rig.text()), 1e-6);
    rig.tapKey("ק");
    EXPECT_EQ(rig.text(), "ק עולם");
}

TEST(Cursor, AnObjectWithoutDrawnTextHasNoCursorButStillTypesAtTheEnd) {
    KeyboardRig rig;
    rig.row = std::make_shared<TestRow>(rig.platform.display, rig.utf8, rig.W, rig.S, rig.env, "ab");
    rig.row->withDrawnText = false;
    rig.keyboard->setFocus(rig.row);
    rig.wait(1000);
    EXPECT_FALSE(rig.keyboard->cursor().exists());
    touchTop(rig, 30);
    rig.tapKey("c");
    EXPECT_EQ(rig.text(), "abc");
}

}  // namespace
}  // namespace quillet::testing
