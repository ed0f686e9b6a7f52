/*
 * Picks text colours that stay readable on coloured bands, measured by the WCAG contrast ratio.
 * The readability checks go through worstContrast, which blends the text onto each band and keeps
 * the lowest ratio, so a look must pass on all bands at once. readableOn picks the look,
 * fadeOpacity finds how faint it may get, and highlightBehind finds a backing colour for it.
 * Shadows are not counted.
 */
#include "colour/TextContrast.hpp"

#include <algorithm>
#include <cmath>

namespace quillet::TextContrast {

namespace {

// Undoes the sRGB curve, since the luminance weights apply to linear light: 128 gives about 0.22,
// not 0.5.
double linear(double channel) {
    const double v = std::clamp(channel, 0.0, 255.0) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Dark text keeps up to this share of the band's channels, so the hue shows; less where the
// band is too dark for it.
constexpr double kDarkShades[] = {0.3, 0.25, 0.2, 0.15, 0.1, 0.05, 0};
const Color kDarkShadow{255, 255, 255, 60};
const Color kLightShadow{0, 0, 0, 70};

}  // namespace

double luminance(Color c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The order of the colours does not matter; the ratio runs from 1 for equal luminance to 1.05 /
// 0.05 = 21 for black and white.
double contrastRatio(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color over(Color top, double opacity, Color under) {
    const double a = std::clamp(opacity * top.a / 255.0, 0.0, 1.0);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 255};
}

TextLook lightLook() {
    return {{255, 255, 255, 255}, kLightShadow};
}

TextLook darkLook(Color band, double shade) {
    return {band.scaled(std::clamp(shade, 0.0, 1.0)).withAlpha(255), kDarkShadow};
}

double worstContrast(const TextLook& look, double opacity, std::initializer_list<Color> bands) {
    // 21 is the highest ratio there is, so an empty list passes any floor up to it.
    double worst = 21;
    for (const Color& b : bands) worst = std::min(worst, contrastRatio(over(look.color, opacity, b), b));
    return worst;
}

TextLook readableOn(std::initializer_list<Color> bands, double floor) {
    if (bands.size() == 0) return lightLook();
    const TextLook light = lightLook();
    const double lightWorst = worstContrast(light, 1, bands);
    if (lightWorst >= floor) return light;
    // The dark look takes its hue from the darkest shade, where it stands out least, and keeps
    // as much of it as the floor allows.
    Color darkest = *bands.begin();
    for (const Color& b : bands)
        if (luminance(b) < luminance(darkest)) darkest = b;
    TextLook dark;
    for (const double shade : kDarkShades) {
        dark = darkLook(darkest, shade);
        if (worstContrast(dark, 1, bands) >= floor) return dark;
    }
    // No shade reached the floor. The dark look now holds the last one tried, shade 0, and the
    // stronger of the two looks wins, a tie going to dark.
    return worstContrast(dark, 1, bands) >= lightWorst ? dark : light;
}

double fadeOpacity(const TextLook& look, double wanted, std::initializer_list<Color> bands, double floor) {
    wanted = std::clamp(wanted, 0.0, 1.0);
    if (worstContrast(look, wanted, bands) >= floor) return wanted;
    if (worstContrast(look, 1, bands) < floor) return 1;
    // Contrast grows with opacity: halve the interval down to well below a visible step.
    double lo = wanted, hi = 1;
    // hi always meets the floor and lo never does, which is why hi is returned; 20 halvings leave
    // them less than a millionth apart.
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        (worstContrast(look, mid, bands) >= floor ? hi : lo) = mid;
    }
    return hi;
}

Color highlightBehind(const TextLook& look, double opacity, std::initializer_list<Color> bands,
                      double floor) {
    if (bands.size() == 0) return look.color;
    double r = 0, g = 0, b = 0;
    for (const Color& c : bands) r += c.r, g += c.g, b += c.b;
    const double n = static_cast<double>(bands.size());
    const Color middle{r / n, g / n, b / n, 255};
    const bool darkText = luminance(look.color) < luminance(middle);
    const Color far = darkText ? Color{255, 255, 255, 255} : Color{0, 0, 0, 255};
    // Moves from the bands' average towards white behind dark text or black behind light text,
    // from 10% in steps of 5%, to keep the highlight as close to the bands as both conditions
    // allow.
    for (int step = 2; step <= 20; ++step) {
        const Color h = over(far, step / 20.0, middle);
        bool apart = true;
        for (const Color& c : bands) apart = apart && contrastRatio(h, c) >= kApart;
        if (apart && worstContrast(look, opacity, {h}) >= floor) return h;
    }
    return far;
}

}  // namespace quillet::TextContrast
