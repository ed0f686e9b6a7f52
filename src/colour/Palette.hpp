#pragma once
#include "platform/display/Color.hpp"

namespace quillet {

// The eleven list colours, indexed from 1. Colour 11 is the neutral colour of everything
// without a list colour; the picker offers 1–10.
struct Palette {
    static constexpr int kCount = 11;
    static constexpr int kNeutral = 11;

    // An index outside 1–11 gives the neutral colour.
    static Color color(int index) {
        constexpr Color kColors[kCount] = {
            {237, 74, 9},    {245, 146, 6},  {243, 196, 10},       {130, 217, 16},
            {21, 169, 55},   {15, 207, 173}, {18, 147, 175},       {154, 117, 238},
            {246, 154, 212}, {216, 42, 198}, {116.2, 145.6, 89.6},
        };
        if (index < 1 || index > kCount) index = kNeutral;
        return kColors[index - 1];
    }
};

}  // namespace quillet
