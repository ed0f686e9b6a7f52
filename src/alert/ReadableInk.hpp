#pragma once
#include "platform/display/Color.hpp"

namespace quillet {

// Text colours that stay legible on the shaded fills of the list colours, judged by the
// contrast ratio of relative luminances (the accessibility rule of 4.5:1 for body text).
namespace ReadableInk {

inline constexpr double kMinimumContrast = 4.5;

// 0 for black, 1 for white; alpha is ignored.
double relativeLuminance(Color c);
// 1 … 21, the same whichever colour is given first.
double contrastRatio(Color a, Color b);
// White when it reads on the fill; else a deep shade of the fill when that reads; else the
// better of black and white. One of those two always reaches 4.58:1.
Color on(Color fill);

}  // namespace ReadableInk
}  // namespace quillet
