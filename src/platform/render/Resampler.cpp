/*
 * Resizes a surface in two separable passes: `taps` works out per axis which source pixels feed
 * each output pixel and with what weights, then `resampleSurface` blends across the rows into a
 * float buffer and down its columns into a new surface. Colour stays multiplied by alpha between
 * the passes and is divided out only when the final pixels are packed.
 */
#include "platform/render/Resampler.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillet {

namespace {

struct Taps {
    std::vector<int> first;      // per output pixel: its first source pixel
    std::vector<int> count;      // and how many follow
    std::vector<float> weights;  // count weights per output pixel, back to back
    std::vector<int> offset;     // where its weights start
};

// Shrinking 4 pixels to 2 gives scale and support 2. Output 0 is centred at 1.0 and takes pixels 0
// to 3 with raw weights 0.75, 0.75, 0.25 and 0, which divided by their total 1.75 become 3/7, 3/7,
// 1/7 and 0. Enlarging keeps the support at 1, so neighbouring pixels still blend.
Taps taps(int srcLen, int dstLen) {
    Taps t;
    const double scale = static_cast<double>(srcLen) / dstLen;
    const double support = std::max(scale, 1.0);
    for (int d = 0; d < dstLen; ++d) {
        const double centre = (d + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(centre - support)));
        const int hi = std::min(srcLen - 1, static_cast<int>(std::ceil(centre + support)));
        t.first.push_back(lo);
        t.offset.push_back(static_cast<int>(t.weights.size()));
        double total = 0;
        for (int s = lo; s <= hi; ++s) total += std::max(0.0, 1 - std::fabs(s + 0.5 - centre) / support);
        for (int s = lo; s <= hi; ++s) {
            const double w = std::max(0.0, 1 - std::fabs(s + 0.5 - centre) / support);
            // Dividing by the total makes the weights sum to one even where the border cuts the
            // tent short, so edges keep their brightness.
            t.weights.push_back(static_cast<float>(total > 0 ? w / total : 1.0 / (hi - lo + 1)));
        }
        t.count.push_back(hi - lo + 1);
    }
    return t;
}

// Rounds first and clamps after, so small float errors beyond 0 or 255 cannot wrap around in the
// byte.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

SDL_Surface* resampleSurface(SDL_Surface* src, int width, int height) {
    if (!src || width <= 0 || height <= 0 || src->w <= 0 || src->h <= 0) return nullptr;
    // `in` is either the caller's own surface or a converted copy; only the copy may be freed
    // here.
    SDL_Surface* in = src->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? src
                          : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!in) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        if (in != src) SDL_FreeSurface(in);
        return nullptr;
    }
    const Taps tx = taps(in->w, width), ty = taps(in->h, height);

    // Across each source row into premultiplied floats (a, r, g, b), then down the columns.
    std::vector<float> across(static_cast<std::size_t>(in->h) * width * 4);
    for (int y = 0; y < in->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(in->pixels) + y * in->pitch);
        float* dst = &across[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < tx.count[x]; ++k) {
                const std::uint32_t p = row[tx.first[x] + k];
                const float w = tx.weights[tx.offset[x] + k];
                // Alpha stays in 0–255 and colour is scaled by it, so a fully transparent pixel
                // adds nothing to any sum.
                const float pa = static_cast<float>(p >> 24) * w;
                a += pa;
                r += static_cast<float>((p >> 16) & 0xFF) * pa;
                g += static_cast<float>((p >> 8) & 0xFF) * pa;
                b += static_cast<float>(p & 0xFF) * pa;
            }
            dst[x * 4] = a, dst[x * 4 + 1] = r, dst[x * 4 + 2] = g, dst[x * 4 + 3] = b;
        }
    }
    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < width; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < ty.count[y]; ++k) {
                const float* p = &across[(static_cast<std::size_t>(ty.first[y] + k) * width + x) * 4];
                const float w = ty.weights[ty.offset[y] + k];
                a += p[0] * w, r += p[1] * w, g += p[2] * w, b += p[3] * w;
            }
            // Dividing by the blended alpha brings colour back to 0–255; where alpha is zero the
            // pixel becomes all zeros instead of dividing by zero.
            const float inv = a > 0 ? 1.0f / a : 0.0f;
            row[x] = (std::uint32_t{toByte(a)} << 24) | (std::uint32_t{toByte(r * inv)} << 16) |
                     (std::uint32_t{toByte(g * inv)} << 8) | toByte(b * inv);
        }
    }
    if (in != src) SDL_FreeSurface(in);
    return out;
}

}  // namespace quillet
