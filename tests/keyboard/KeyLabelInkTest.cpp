// Key labels read at 4.5:1 or better against the faces behind them, on every list colour.
#include "KeyboardRig.hpp"
#include "colour/Palette.hpp"
#include "colour/TextContrast.hpp"

namespace quillet::testing {
namespace {

Color at(const Fill& f, double t) {
    return {f.top.r + (f.bottom.r - f.top.r) * t, f.top.g + (f.bottom.g - f.top.g) * t,
            f.top.b + (f.bottom.b - f.top.b) * t, 255};
}

// Every key of the English page and every standard key, on every palette colour, shift
// selected or not: the ink of its label against the band of the face the label covers, and
// that the letters lie inside that band.
TEST(KeyLabelInk, EveryKeyReadsOnEveryListColour) {
    KeyboardRig rig;
    rig.open("a");
    for (int c = 1; c <= Palette::kCount; ++c) {
        *rig.color = Palette::color(c);
        for (const bool selected : {false, true}) {
            SCOPED_TRACE("colour " + std::to_string(c) + (selected ? " shift on" : ""));
            rig.keyboard->switchToKeyboard(KeyboardPage::letters(rig.layouts.byNr(9)), 1, selected);
            rig.wait(800);
            for (const auto& k : rig.keyboard->activeButtons()) {
                const KeyGraphics& g = *k->graphics();
                const Fill& face = g.bg->fill;
                ASSERT_EQ(face.kind, Fill::Kind::Gradient);
                const Color ink = g.image ? g.image->tint : g.text->color;
                EXPECT_GE(TextContrast::worstContrast({ink, {}}, 1, {at(face, 0.2), at(face, 0.8)}), 4.5)
                    << k->characters() << k->imagePath();
                if (!g.image && !g.text->text().empty()) {
                    const auto box = TextHelper::getBoundsFromText(*g.text, rig.env);
                    EXPECT_GE((box.y + k->height()) / k->height(), 0.2) << k->characters();
                    EXPECT_LE((box.y + box.height + k->height()) / k->height(), 0.8) << k->characters();
                }
            }
        }
    }
}

TEST(KeyLabelInk, APressedKeyIsBlackOnWhite) {
    KeyboardRig rig;
    rig.open("a");
    const Point q = rig.centre(*rig.key("q"));
    rig.down(q.x, q.y);
    const KeyGraphics& g = *rig.key("q")->graphics();
    EXPECT_EQ(g.bg->fill, Fill::solid({255, 255, 255}));
    EXPECT_EQ(g.text->color, (Color{0, 0, 0}));
    rig.up(q.x, q.y);
    EXPECT_EQ(g.bg->fill.kind, Fill::Kind::Gradient);
}

}  // namespace
}  // namespace quillet::testing
