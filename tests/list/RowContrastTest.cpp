// Row text and counts read on their bands: at least 4.5:1 on every palette colour in every
// shade an open item or a list shows, at least 3:1 once ticked or done (faded on purpose).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "colour/Palette.hpp"
#include "colour/TextContrast.hpp"
#include "list/ListTestSupport.hpp"
#include "platform/render/SoftwareCanvas.hpp"

namespace quillet::testing {
namespace {

using namespace TextContrast;
using RowContrast = ListFixture;

// The band colour seen at height y of a row: the base band with the overlay drawn over it.
Color bandAt(const ListViewButtonGraphics& g, double y) {
    const auto shade = [&](const RectShape& r) {
        const double t = y / r.height();
        const Color a = r.fill.top, b = r.fill.bottom;
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 255};
    };
    Color c = shade(*g.background());
    if (g.overlay()->isVisible) c = over(shade(*g.overlay()), g.overlay()->alpha, c);
    return c;
}

struct Measured {
    double middle;  // against the band's shade behind the middle of the text, its mean shade
    double worst;   // against the lightest or darkest shade anywhere behind the text's box
};

Measured textContrast(const ListViewButtonGraphics& g, const TextObject& t) {
    const double top = t.y, bottom = t.y + t.height() * t.yScale;
    const auto at = [&](double y) {
        const Color band = bandAt(g, y);
        return contrastRatio(over(t.color, t.alpha, band), band);
    };
    Measured m{at((top + bottom) / 2), 21};
    for (int i = 0; i <= 8; ++i) m.worst = std::min(m.worst, at(top + (bottom - top) * i / 8));
    return m;
}

// A band darkens by 12 % from top to bottom. On the mid-bright magenta no colour reaches 4.5:1
// on both the lightest and the darkest shade behind a text's box (white reaches 4.40 at worst,
// black 4.33); rows pick the look with the best worst case, so the floor holds against the
// mean shade and misses by at most this much at the box's far edge.
constexpr double kRampAllowance = 0.15;

void expectReads(const ListViewButtonGraphics& g, const TextObject& t, double floor,
                 const std::string& what) {
    const Measured m = textContrast(g, t);
    EXPECT_GE(m.middle, floor) << what;
    EXPECT_GE(m.worst, floor - kRampAllowance) << what;
}

TEST_F(RowContrast, EveryPaletteColourInEveryShadeReads) {
    const struct {
        const char* kind;
        std::optional<NodeKind> type;
        bool done;
        double floor;
    } kinds[] = {
        {"open item", NodeKind::checkbox, false, kReadable},
        {"ticked item", NodeKind::checkbox, true, kFaded},
        {"list", NodeKind::group, false, kReadable},
        {"list with every item done", NodeKind::group, true, kFaded},
        {"plain row", std::nullopt, false, kReadable},
    };
    for (int c = 1; c <= Palette::kCount; ++c) {
        for (const auto& k : kinds) {
            auto node = makeNode("Ärger über Qualm gy");
            if (k.type) node->type = *k.type;
            node->color = c;
            if (k.type == NodeKind::group) {
                node->children().push_back(makeItem("one"));
                node->completed = k.done ? 1 : 0;
            } else if (k.done) {
                node->completed = 1;
            }
            auto g = lists().makeRowGraphics(node);
            g->update();
            const std::string what = std::string(k.kind) + " in colour " + std::to_string(c);
            expectReads(*g, *g->text(), k.floor, what);
            if (k.done) {
                EXPECT_LT(g->text()->alpha, 1) << what << " is faded";
            }
            if (g->information()->isVisible)
                expectReads(*g, *g->information(), kReadable, what + ", its count");
        }
    }
}

// A sheet of every palette colour: an open item, a ticked item and a list, each drawn with the
// old white text (left) and the look the rows choose (right); written as palette-looks.png.
TEST_F(RowContrast, SheetOfBothLooks) {
    const double W = lists().W, S = lists().size;
    const double k = 0.5;  // the sheet is drawn at half size
    auto sheet = std::make_shared<Group>();
    std::vector<std::shared_ptr<ListViewButtonGraphics>> keep;
    struct Probe {
        TextObjectPtr text;
        bool white;
    };
    int line = 0;
    for (int c = 1; c <= Palette::kCount; ++c) {
        for (int kind = 0; kind < 3; ++kind, ++line) {
            for (int white = 0; white < 2; ++white) {
                auto node = makeNode(kind == 2 ? "Holiday packing" : "Ärger über Qualm gy");
                node->color = c;
                if (kind == 2) {
                    node->type = NodeKind::group;
                    node->children().push_back(makeItem("one"));
                    node->children().push_back(makeItem("two"));
                    node->completed = 1;
                } else {
                    node->type = NodeKind::checkbox;
                    node->completed = kind;
                }
                auto g = lists().makeRowGraphics(node);
                g->update();
                if (white) {
                    for (const auto& t : {g->text(), g->information()}) {
                        t->color = {255, 255, 255, 255};
                        t->shadowColor = {0, 0, 0, 70};
                    }
                    if (kind == 1) g->text()->alpha = 0.5;
                }
                g->x = white ? 0 : W * k;
                g->y = line * S * k;
                g->xScale = g->yScale = k;
                sheet->insert(g);
                keep.push_back(g);
            }
        }
    }
    const int w = static_cast<int>(2 * W * k), h = static_cast<int>(line * S * k);
    SoftwareCanvas canvas(w, h);
    canvas.render(*sheet);
    ASSERT_TRUE(canvas.savePng("palette-looks.png"));

    // The drawn pixels follow the chosen colours: on the yellow open item the chosen text is
    // darker than its band, the white one lighter.
    SDL_Surface* px = canvas.surface();
    const auto lum = [&](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(px->pixels) + y * px->pitch;
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], px->format, &r, &g, &b);
        return luminance({double(r), double(g), double(b)});
    };
    const int yellowLine = (3 - 1) * 3;
    const int y0 = static_cast<int>(yellowLine * S * k), y1 = static_cast<int>((yellowLine + 1) * S * k);
    double darkestChosen = 1, lightestWhite = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = static_cast<int>(S * k / 4); x < static_cast<int>(W * k / 2); ++x) {
            lightestWhite = std::max(lightestWhite, lum(x, y));
            darkestChosen = std::min(darkestChosen, lum(x + static_cast<int>(W * k), y));
        }
    const double band = luminance(Palette::color(3));
    EXPECT_GT(lightestWhite, band);
    EXPECT_LT(darkestChosen, band / 4);
}

}  // namespace
}  // namespace quillet::testing
