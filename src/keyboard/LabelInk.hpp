#pragma once
#include "platform/display/Color.hpp"

namespace quillet::LabelInk {

// Light and dark ink for labels drawn on coloured faces.
inline constexpr Color kLight{255, 255, 255};
inline constexpr Color kDark{24, 24, 28};
// The contrast a label must keep against everything behind it.
inline constexpr double kMinimumContrast = 4.5;

// WCAG relative luminance of an opaque colour, 0 (black) to 1 (white).
double relativeLuminance(Color c);
double contrastRatio(Color a, Color b);
// The lower contrast of the ink against the two ends of a band of colour. Along a band between
// two shades of one colour the luminance runs monotonically, so the ends are the worst places.
double worstContrast(Color ink, Color from, Color to);
// Light ink wherever it reads well enough, as the keys are drawn; otherwise whichever of the two
// reads better everywhere on the band.
Color inkFor(Color from, Color to);

}  // namespace quillet::LabelInk
