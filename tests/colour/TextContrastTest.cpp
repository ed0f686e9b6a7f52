// The contrast measure and the choice of text colours.
#include <gtest/gtest.h>

#include "colour/Palette.hpp"
#include "colour/TextContrast.hpp"

namespace quillet {
namespace {

using namespace TextContrast;

TEST(TextContrast, RatiosOfKnownPairs) {
    const struct {
        Color a, b;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21},
        {{255, 255, 255}, {0, 0, 0}, 21},  // symmetric
        {{120, 30, 200}, {120, 30, 200}, 1},
        {{119, 119, 119}, {255, 255, 255}, 4.48},  // the grey that just misses 4.5 on white
        {{118, 118, 118}, {255, 255, 255}, 4.54},
        {{255, 0, 0}, {255, 255, 255}, 4.0},
        {{0, 0, 255}, {255, 255, 255}, 8.59},
        {{243, 196, 10}, {255, 255, 255}, 1.65},  // the yellow band with white text
    };
    for (const auto& c : cases) EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01);
    EXPECT_NEAR(luminance({255, 255, 255}), 1, 1e-12);
    EXPECT_NEAR(luminance({0, 0, 0}), 0, 1e-12);
}

TEST(TextContrast, DrawingOverMixesByOpacity) {
    const Color c = over({255, 255, 255, 255}, 0.5, {0, 100, 200});
    EXPECT_NEAR(c.r, 127.5, 1e-9);
    EXPECT_NEAR(c.g, 177.5, 1e-9);
    EXPECT_NEAR(c.b, 227.5, 1e-9);
    EXPECT_EQ(c.a, 255);
    const Color halfAlpha = over({0, 0, 0, 127.5}, 1, {200, 200, 200});
    EXPECT_NEAR(halfAlpha.r, 100, 1e-9);
}

TEST(TextContrast, WhiteWhereItReadsElseADeepShadeOfTheBand) {
    EXPECT_EQ(readableOn(Color{30, 40, 110}), lightLook());
    const Color yellow = Palette::color(3);
    const TextLook onYellow = readableOn(yellow);
    EXPECT_NE(onYellow.color, lightLook().color);
    EXPECT_GE(contrastRatio(onYellow.color, yellow), kReadable);
    // The dark text keeps the band's hue: its channels in the band's proportions.
    EXPECT_NEAR(onYellow.color.r / onYellow.color.g, yellow.r / yellow.g, 1e-9);
    // Every shade given must reach the floor, the darkest included.
    const TextLook onRed = readableOn({Palette::color(1), Palette::color(1).scaled(0.9)});
    EXPECT_GE(worstContrast(onRed, 1, {Palette::color(1), Palette::color(1).scaled(0.9)}), kReadable);
    // Where nothing reaches the floor, the look that comes closest.
    const Color mid{119, 119, 119};
    const TextLook best = readableOn({mid}, 30);
    EXPECT_GT(contrastRatio(best.color, mid), contrastRatio(lightLook().color, mid));
}

TEST(TextContrast, FadesAsFarAsTheFloorAllows) {
    const Color band = Palette::color(3).scaled(0.7);
    const TextLook look = readableOn(band);
    const double alpha = fadeOpacity(look, 0.5, {band}, kFaded);
    EXPECT_GE(alpha, 0.5);
    EXPECT_LT(alpha, 1);
    EXPECT_GE(worstContrast(look, alpha, {band}), kFaded);
    EXPECT_LT(worstContrast(look, alpha - 0.01, {band}), kFaded) << "no more opaque than needed";
    // A fade that already reads is kept; a look that cannot reach the floor is not faded at all.
    EXPECT_EQ(fadeOpacity(lightLook(), 0.5, {Color{0, 0, 0}}, kFaded), 0.5);
    EXPECT_EQ(fadeOpacity(lightLook(), 0.5, {Color{250, 250, 250}}, kFaded), 1);
}

}  // namespace
}  // namespace quillet
