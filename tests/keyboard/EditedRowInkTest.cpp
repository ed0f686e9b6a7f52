// The edited row reads on every band of the palette, open and ticked: the selected letters on
// their highlight, the highlight against the row, the caret, the add button's "+" and the check
// rings against the band behind them; and the scroll bar keeps off the edited row.
#include <string>

#include "../list/ListTestSupport.hpp"
#include "calculator/CalculatorButton.hpp"
#include "colour/Palette.hpp"
#include "colour/TextContrast.hpp"
#include "graphics/ScrollBar.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "keyboard/entry/KeyBoard.hpp"
#include "list/ListViewButtonGraphics.hpp"

namespace quillet::testing {
namespace {

using namespace TextContrast;

// The band colour seen at height y of a row: the base band with the overlay drawn over it.
Color bandAt(const ListViewButtonGraphics& g, double y) {
    const auto shade = [&](const RectShape& r) {
        const double t = std::clamp(y / r.height(), 0.0, 1.0);
        const Color a = r.fill.top, b = r.fill.bottom;
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 255};
    };
    Color c = shade(*g.background());
    if (g.overlay()->isVisible) c = over(shade(*g.overlay()), g.overlay()->alpha, c);
    return c;
}

// The least contrast of a colour drawn over the row from height `top` to `bottom`, with the
// shade `under` (opacity `shadeAlpha`) between them, against what lies behind it.
double worstAgainstBand(const ListViewButtonGraphics& g, Color ink, double top, double bottom,
                        Color under = {}, double shadeAlpha = 0) {
    double worst = 21;
    for (int i = 0; i <= 8; ++i) {
        const Color behind = over(under, shadeAlpha, bandAt(g, top + (bottom - top) * i / 8));
        worst = std::min(worst, contrastRatio(over(ink, 1, behind), behind));
    }
    return worst;
}

// A highlight this far from the row is seen as a mark.
constexpr double kPlainlyApart = 1.4;

struct EditedRowInk : ListFixture, ::testing::WithParamInterface<int> {
    KeyBoard& entry() { return h.app->textEntry(); }
    MonoKeyboard& keyboard() { return h.app->keyboard(); }
};

TEST_P(EditedRowInk, MarksAndSelectionReadOnTheBand) {
    const int colour = GetParam();
    auto list = makeNode("Colours");
    list->type = NodeKind::group;
    list->color = colour;
    list->children().push_back(makeItem("Milk and honey"));
    auto ticked = makeItem("Bread and jam");
    ticked->completed = 1;
    list->children().push_back(ticked);
    h.app->listData().push_back(list);
    tapRow("My lists");
    openListFromMyLists("Colours");
    ListView& v = active();
    ASSERT_EQ(v.node()->color, colour);

    for (const bool done : {false, true}) {
        const std::string what =
            std::string(done ? "ticked" : "open") + " item in colour " + std::to_string(colour);
        auto r = row(done ? "Bread and jam" : "Milk and honey");
        ASSERT_TRUE(r) << what;
        const ListViewButtonGraphics& g = *r->graphics();
        const double S = this->S();

        // The check ring (open) or the filled box (ticked), as the list shows them.
        const ImageObject& check = done ? *g.filledCheck() : *g.emptyCheck();
        ASSERT_TRUE(check.isVisible) << what;
        const Bounds c = check.screenBounds();
        const double rowTop = r->y() + lists().toolsOffset() + lists().editOffset();
        EXPECT_GE(worstAgainstBand(g, check.tint, c.yMin - rowTop, c.yMax - rowTop), kFaded)
            << what << ", check";

        entry().setFocus(*r, v);
        h.waitMs(900);
        ASSERT_TRUE(entry().isKeyboardUp());
        ASSERT_EQ(entry().editedRow(), r);
        keyboard().selectRange(0, 4);

        // The selected letters on their highlight, which lies right behind them in the row.
        const TextObject& text = *g.text();
        const RectShape& hl = *keyboard().textSelect().bg;
        ASSERT_TRUE(hl.isVisible) << what;
        ASSERT_EQ(hl.parent(), text.parent()) << what;
        ASSERT_EQ(text.parent()->parent(), &g) << what;
        EXPECT_EQ(text.parent()->indexOf(hl) + 1, text.parent()->indexOf(text)) << what;
        const Color lit = hl.fill.top;
        EXPECT_EQ(hl.fill.bottom, lit);
        EXPECT_EQ(lit.a, 255) << what;
        EXPECT_GE(contrastRatio(over(text.color, text.alpha, lit), lit), kReadable)
            << what << ", selected text";
        const double hlTop = hl.y - hl.height() / 2, hlBottom = hl.y + hl.height() / 2;
        for (const double y : {hlTop, hlBottom, S / 2})
            EXPECT_GE(contrastRatio(lit, bandAt(g, y)), kPlainlyApart) << what << ", highlight at " << y;

        // The caret, at the full opacity of its blink.
        const RectShape& caret = *keyboard().cursor()._marker;
        const double caretTop = caret.y - caret.height() / 2;
        EXPECT_GE(worstAgainstBand(g, caret.fill.top, caretTop, caretTop + caret.height()), kFaded)
            << what << ", caret";

        // The add button's "+", over the button's own shade.
        const CalculatorButton& add = *entry().addButton();
        ASSERT_TRUE(add.isShown()) << what;
        const Bounds plus = add.icon()->screenBounds();
        EXPECT_GE(worstAgainstBand(g, add.icon()->tint, plus.yMin, plus.yMax, add.shade()->fill.top,
                                   add.shade()->alpha),
                  kFaded)
            << what << ", add button";

        h.key(DesktopKey::Return);
        h.waitMs(1200);
        EXPECT_FALSE(keyboard().textSelect().bg->parent()) << what << ": nothing left in the row";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBand, EditedRowInk, ::testing::Range(1, Palette::kCount + 1));

// A list longer than the screen, dragged so its bar shows, then an edit: while the keyboard is
// up the bar stays off the edited row (and the add button over it).
using EditedRowScroll = ListFixture;

TEST_F(EditedRowScroll, TheBarKeepsOffTheEditedRow) {
    auto list = openNewList(30, "Long", 3);
    ListView& v = active();
    const ScrollBar& bar = lists().scrollBar();
    h.drag(320, 900, 320, 700, 200);
    ASSERT_TRUE(bar.visible());
    auto r = v.windowRows()[3];
    h.app->textEntry().setFocus(*r, v);
    // From the moment the row reaches the top row until the keyboard goes.
    h.waitMs(350);
    for (int i = 0; i < 90; ++i) {
        ASSERT_TRUE(h.app->textEntry().isKeyboardUp());
        const Bounds edited = r->graphics()->screenBounds();
        const Bounds track = bar.track->screenBounds();
        const bool over = bar.group->worldAlpha() > 0 && track.yMin < edited.yMax && track.yMax > edited.yMin;
        ASSERT_FALSE(over) << "frame " << i << ": the bar at alpha " << bar.group->worldAlpha();
        h.frame();
    }
}

}  // namespace
}  // namespace quillet::testing
