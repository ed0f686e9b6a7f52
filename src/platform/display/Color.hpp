#pragma once
#include <algorithm>
#include <cstdint>

namespace quillet {

// A colour on the 0–255 scale; channels may be fractional while animating.
struct Color {
    double r = 255, g = 255, b = 255, a = 255;

    constexpr Color() = default;
    constexpr Color(double _r, double _g, double _b, double _a = 255) : r(_r), g(_g), b(_b), a(_a) {}

    // Multiplies the colour channels, keeping alpha.
    constexpr Color scaled(double f) const { return {r * f, g * f, b * f, a}; }
    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }

    static std::uint8_t channel(double v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
    }
    bool operator==(const Color&) const = default;
};

}  // namespace quillet
