/*
 * Checks that alert text keeps a contrast ratio of at least 4.5. One test tries readableOn on a
 * grid of fills; the other opens a window for each palette colour at a given brightness and
 * measures the message, then the first button's label at rest, lit and fading. The list colour is
 * set before the window opens.
 */
#include "colour/TextContrast.hpp"

#include <gtest/gtest.h>

#include <string>

#include "AlertTestSupport.hpp"
#include "colour/Palette.hpp"
#include "list/ListBrowser.hpp"

namespace quillet::testing {
namespace {

// Every fill, from black to white through every hue, gets an ink that reads on it.
TEST(AlertInk, EveryFillGetsAnInkOfAtLeastTheMinimumContrast) {
    // Steps of 15 hit both 0 and 255, giving 18 values a channel and 5832 fills.
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                const Color fill(r, g, b);
                EXPECT_GE(TextContrast::contrastRatio(fill, TextContrast::readableOn(fill).color), 4.5)
                    << r << "," << g << "," << b;
            }
    EXPECT_EQ(TextContrast::readableOn(Color{20, 30, 40}).color, Color(255, 255, 255));
}

class AlertInkOnPalette : public ::testing::TestWithParam<double> {};

// The message on the panel and each label on its face, lit or not, on every list colour.
TEST_P(AlertInkOnPalette, MessageAndLabelsReadOnEveryListColour) {
    AlertApp app;
    ListBrowser& lists = app.h.app->lists();
    lists.brighten(GetParam());
    for (int c = 1; c <= Palette::kCount; ++c) {
        *lists._color = Palette::color(c);
        auto w = app.show("Clear check marks?", {"Yes", "no"});
        app.settle();
        const Color panel = w->panel->fill.top;
        EXPECT_EQ(panel, Palette::color(c).scaled(0.4 * GetParam()).withAlpha(255));
        for (const TextObjectPtr& line : w->message->lines())
            EXPECT_GE(TextContrast::contrastRatio(line->color, panel), 4.5) << "colour " << c;
        const AlertButtonGraphics& g = *w->_button[0]->graphics;
        EXPECT_EQ(g.face->fill.top, Palette::color(c).scaled(0.55 * GetParam()).withAlpha(255));
        EXPECT_EQ(g.highlight->fill.top, Palette::color(c).scaled(GetParam()).withAlpha(255));
        EXPECT_GE(TextContrast::contrastRatio(g.label->color, g.face->fill.top), 4.5) << "colour " << c;

        // Lit, then fading: the label keeps reading on whatever shows behind it.
        app.h.down(1, 320, app.buttonY(*w, 1));
        EXPECT_GE(TextContrast::contrastRatio(g.label->color, g.highlight->fill.top), 4.5) << "colour " << c;
        // Sliding to button 2 with the finger still down takes the light off button 1, whose
        // highlight is followed over the frames below.
        app.h.move(1, 320, app.buttonY(*w, 2));
        for (int f = 0; f < 12; ++f) {
            app.h.frame();
            const double a = g.highlight->alpha;
            const Color face = g.face->fill.top, lit = g.highlight->fill.top;
            // The highlight lies over the face, so what shows is a blend: face 110 and lit 200 at
            // alpha 0.5 give 155.
            const Color shown(face.r + (lit.r - face.r) * a, face.g + (lit.g - face.g) * a,
                              face.b + (lit.b - face.b) * a);
            EXPECT_GE(TextContrast::contrastRatio(g.label->color, shown), 4.5)
                << "colour " << c << " a " << a;
        }
        app.h.up(1, 320, app.buttonY(*w, 2));
        // The pool has five button graphics and each window takes two, so windows left up would
        // make a later show return null.
        app.h.waitMs(250);
    }
}

// At 0.4 the panel gets 0.4 × 0.4 = 0.16 of the palette colour, the darkest case.
INSTANTIATE_TEST_SUITE_P(Brightness, AlertInkOnPalette, ::testing::Values(0.7, 1.0, 0.4));

}  // namespace
}  // namespace quillet::testing
