/*
 * Picks a text colour for a fill by comparing relative luminances, trying white first, then a dark
 * shade of the fill.
 */
#include "alert/ReadableInk.hpp"

#include <algorithm>
#include <cmath>

namespace quillet::ReadableInk {
namespace {

constexpr Color kWhite{255, 255, 255};
constexpr Color kBlack{0, 0, 0};
// Dark ink keeps a trace of the fill's hue, which sits better on it than flat black.
constexpr double kDeepShade = 0.15;

double linear(double channel) {
    const double c = std::clamp(channel, 0.0, 255.0) / 255.0;
    // Undoes the sRGB curve: channel 10 (0.039) takes the straight part, 11 (0.043) the power.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(Color c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(Color a, Color b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Runs from 1 for equal luminances to 1.05 / 0.05 = 21 for black on white, in either order.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color on(Color fill) {
    if (contrastRatio(fill, kWhite) >= kMinimumContrast) return kWhite;
    const Color deep = fill.scaled(kDeepShade).withAlpha(255);
    if (contrastRatio(fill, deep) >= kMinimumContrast) return deep;
    // When neither reaches the minimum, the stronger of black and white wins, and a tie goes to
    // white.
    return contrastRatio(fill, kBlack) > contrastRatio(fill, kWhite) ? kBlack : kWhite;
}

}  // namespace quillet::ReadableInk
