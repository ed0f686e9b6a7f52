#pragma once
#include <cstdint>

#include "platform/display/Color.hpp"

struct SDL_Surface;

namespace quillet {

// Colours as the baked pixels hold them (0–255 per channel, alpha last).
struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static Rgba8 from(const Color& c) {
        return {Color::channel(c.r), Color::channel(c.g), Color::channel(c.b), Color::channel(c.a)};
    }
    std::uint32_t packed() const {
        return (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | a;
    }
    bool opaque() const { return a == 255; }
};

// A rounded box of `width` × `height` pixels with corner `radius`, antialiased: filled, or when
// `stroke` > 0 only the ring of that width inside its edge. Radius and stroke are in horizontal
// pixels; a box scaled unevenly has `yStretch` horizontal pixels to a vertical one, which makes
// its corners (and a circle) elliptical. Coloured with the vertical gradient from `top` to
// `bottom` (white for masks tinted when drawn). ARGB8888; caller frees.
SDL_Surface* bakeRoundedBox(int width, int height, double radius, double stroke, double yStretch, Rgba8 top,
                            Rgba8 bottom);

// The parallelogram p0 p1 p2 p3 (corners in order, in pixels of a `width` × `height` box), white
// with antialiased coverage as alpha: lines and turned rectangles on the software renderer. ARGB8888.
SDL_Surface* bakeParallelogram(int width, int height, const double (&xs)[4], const double (&ys)[4]);

// One column of a vertical gradient, `height` pixels tall, to be stretched across. ARGB8888.
SDL_Surface* bakeGradientStrip(int height, Rgba8 top, Rgba8 bottom);

}  // namespace quillet
