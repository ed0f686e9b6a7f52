#include "platform/render/ShapeBaker.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

// Coverage of a pixel by a rounded box centred on the origin, from the signed distance of its
// centre to the edge: a one-pixel ramp across the edge. Coordinates are in horizontal pixels;
// one vertical pixel is `yStretch` of them, so the distance is converted to screen pixels along
// the edge's normal.
double roundedBoxCoverage(double px, double py, double halfW, double halfH, double radius, double yStretch) {
    const double qx = std::fabs(px) - (halfW - radius);
    const double qy = std::fabs(py) - (halfH - radius);
    double nx = 1, ny = 0, distance = 0;
    if (qx > 0 || qy > 0) {
        const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        const double len = std::hypot(ox, oy);
        nx = ox / len, ny = oy / len;
        distance = len - radius;
    } else {
        if (qy > qx) nx = 0, ny = 1;
        distance = std::max(qx, qy) - radius;
    }
    return std::clamp(0.5 - distance / std::hypot(nx, ny * yStretch), 0.0, 1.0);
}

std::uint8_t lerp(std::uint8_t a, std::uint8_t b, double t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

std::uint32_t argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

std::uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

}  // namespace

SDL_Surface* bakeRoundedBox(int width, int height, double radius, double stroke, double yStretch, Rgba8 top,
                            Rgba8 bottom) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (!(yStretch > 0)) yStretch = 1;
    const double halfW = width / 2.0, halfH = height * yStretch / 2.0;
    radius = std::clamp(radius, 0.0, std::min(halfW, halfH));
    const bool ring = stroke > 0 && stroke < std::min(halfW, halfH);
    const double innerRadius = std::max(radius - stroke, 0.0);
    for (int y = 0; y < height; ++y) {
        const double t = (y + 0.5) / height;
        const std::uint8_t r = lerp(top.r, bottom.r, t), g = lerp(top.g, bottom.g, t),
                           b = lerp(top.b, bottom.b, t);
        const double a = lerp(top.a, bottom.a, t);
        std::uint32_t* out = row(s, y);
        const double py = (y + 0.5) * yStretch - halfH;
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5 - halfW;
            double c = roundedBoxCoverage(px, py, halfW, halfH, radius, yStretch);
            if (ring)
                c = std::max(0.0, c - roundedBoxCoverage(px, py, halfW - stroke, halfH - stroke, innerRadius,
                                                         yStretch));
            // Transparent pixels keep the colour, so filtering never pulls in black at the edge.
            out[x] = argb(static_cast<std::uint8_t>(std::lround(a * c)), r, g, b);
        }
    }
    return s;
}

SDL_Surface* bakeParallelogram(int width, int height, const double (&xs)[4], const double (&ys)[4]) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Coverage is the product of the pixel's overlap with the two slabs whose intersection is
    // the shape: exact for upright boxes, close for turned ones, right for hairlines.
    struct Slab {
        double nx = 0, ny = 0, lo = 0, hi = 0;
    };
    auto slab = [&](double ex, double ey, double ox, double oy) {
        // Bounded by the two edges along (ex, ey); across them by (ox, oy).
        const double len = std::hypot(ex, ey);
        Slab sl;
        if (len == 0) return sl;
        sl.nx = -ey / len, sl.ny = ex / len;
        const double a = sl.nx * xs[0] + sl.ny * ys[0];
        const double b = a + sl.nx * ox + sl.ny * oy;
        sl.lo = std::min(a, b), sl.hi = std::max(a, b);
        return sl;
    };
    const Slab s1 = slab(xs[1] - xs[0], ys[1] - ys[0], xs[3] - xs[0], ys[3] - ys[0]);
    const Slab s2 = slab(xs[3] - xs[0], ys[3] - ys[0], xs[1] - xs[0], ys[1] - ys[0]);
    auto overlap = [](const Slab& sl, double px, double py) {
        const double d = sl.nx * px + sl.ny * py;
        return std::clamp(std::min(d + 0.5, sl.hi) - std::max(d - 0.5, sl.lo), 0.0, 1.0);
    };
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = row(s, y);
        for (int x = 0; x < width; ++x) {
            const double c = overlap(s1, x + 0.5, y + 0.5) * overlap(s2, x + 0.5, y + 0.5);
            out[x] = argb(static_cast<std::uint8_t>(std::lround(255 * c)), 255, 255, 255);
        }
    }
    return s;
}

SDL_Surface* bakeGradientStrip(int height, Rgba8 top, Rgba8 bottom) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y) {
        const double t = (y + 0.5) / height;
        row(s, y)[0] = argb(lerp(top.a, bottom.a, t), lerp(top.r, bottom.r, t), lerp(top.g, bottom.g, t),
                            lerp(top.b, bottom.b, t));
    }
    return s;
}

}  // namespace quillet
