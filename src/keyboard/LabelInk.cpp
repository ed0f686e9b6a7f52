/*
 * Chooses light or dark ink for a label by WCAG contrast: channels are made linear and weighed
 * into a luminance, and two luminances are compared as a ratio.
 */
#include "keyboard/LabelInk.hpp"

#include <algorithm>
#include <cmath>

namespace quillet::LabelInk {

namespace {

double linear(double channel) {
    const double c = std::clamp(channel, 0.0, 255.0) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(Color c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(Color a, Color b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // With the lighter one on top, the order of the arguments does not matter: equal colours give
    // 1, black and white 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double worstContrast(Color ink, Color from, Color to) {
    return std::min(contrastRatio(ink, from), contrastRatio(ink, to));
}

Color inkFor(Color from, Color to) {
    const double light = worstContrast(kLight, from, to);
    if (light >= kMinimumContrast) return kLight;
    return light >= worstContrast(kDark, from, to) ? kLight : kDark;
}

}  // namespace quillet::LabelInk
