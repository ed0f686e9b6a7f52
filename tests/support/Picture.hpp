#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/display/Color.hpp"

namespace quillet::testing {

// The pixels of a written screenshot, as RGBA bytes.
class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            _surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(_surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return _surface != nullptr; }
    const Uint8* bytes(int x, int y) const {
        return static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch + x * 4;
    }
    Color at(double x, double y) const {
        const Uint8* p = bytes(static_cast<int>(x), static_cast<int>(y));
        return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])};
    }
    // Whether anything but a band shaded top to bottom is drawn between x0 and x1 (inclusive) on
    // some line from y0 to y1: ink shows as a pixel unlike the first of its line.
    bool inkBetween(double x0, double x1, double y0, double y1) const {
        for (int y = static_cast<int>(std::ceil(y0)); y <= static_cast<int>(y1); ++y) {
            const Uint8* first = bytes(static_cast<int>(std::ceil(x0)), y);
            for (int x = static_cast<int>(std::ceil(x0)); x <= static_cast<int>(x1); ++x) {
                const Uint8* p = bytes(x, y);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(p[c] - first[c]) > 2) return true;
            }
        }
        return false;
    }

private:
    SDL_Surface* _surface = nullptr;
};

}  // namespace quillet::testing
