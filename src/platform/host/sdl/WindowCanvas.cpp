/*
 * Draws a display tree into a canvas sized to the fitted screen, then copies the changed boxes
 * into the window's surface. fit places the screen in the window; refit runs when the surface's
 * size changes and keeps that place in _fit and _place, which draw uses for rendering and copying.
 * toScreen applies the same fit backwards, but to SDL's window size, since pointer events come in
 * those units. windowRects holds the last draw's boxes until the next draw clears it.
 */
#include "platform/host/sdl/WindowCanvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Group.hpp"

namespace quillet {

namespace {

const Color kBackground{0, 0, 0, 255};

}  // namespace

WindowCanvas::WindowCanvas(SDL_Window* window, int width, int height)
    : _window(window), _width(width), _height(height) {
    _windowRects.reserve(FrameDamage::kMaxRects + 1);
}

WindowCanvas::Fit WindowCanvas::fit(int windowW, int windowH, int screenW, int screenH) {
    Fit f;
    if (windowW <= 0 || windowH <= 0 || screenW <= 0 || screenH <= 0) return f;
    // The smaller ratio fits both sides: a 480x800 screen in a 1000x1000 window scales by 1.25 to
    // 600x1000, with x = 200 and bars left and right.
    const double scale =
        std::min(static_cast<double>(windowW) / screenW, static_cast<double>(windowH) / screenH);
    f.w = std::clamp(static_cast<int>(std::lround(screenW * scale)), 1, windowW);
    f.h = std::clamp(static_cast<int>(std::lround(screenH * scale)), 1, windowH);
    f.x = (windowW - f.w) / 2;
    f.y = (windowH - f.h) / 2;
    return f;
}

Point WindowCanvas::toScreen(double x, double y) const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    const Fit f = fit(w, h, _width, _height);
    if (f.w <= 0 || f.h <= 0) return {x, y};
    return {(x - f.x) * _width / f.w, (y - f.y) * _height / f.h};
}

// A window of another size draws the screen at its own scale, so that pictures and text are
// resampled once to the size they show at rather than every frame.
void WindowCanvas::refit(SDL_Surface* target) {
    _targetW = target->w;
    _targetH = target->h;
    const Fit f = fit(target->w, target->h, _width, _height);
    if (!_canvas || f.w != _fit.w || f.h != _fit.h) {
        _canvas = std::make_unique<SoftwareCanvas>(f.w, f.h);
        // Copied as it stands: the screen is opaque, and what it is copied onto is replaced.
        if (_canvas->surface()) SDL_SetSurfaceBlendMode(_canvas->surface(), SDL_BLENDMODE_NONE);
    }
    _fit = f;
    _place = Affine{static_cast<double>(f.w) / _width, 0, 0, static_cast<double>(f.h) / _height, 0, 0};
}

bool WindowCanvas::draw(const Group& root, bool whole) {
    _windowRects.clear();
    // Remembered before the surface is asked for, so that either early return below leaves the
    // request standing for the next draw.
    whole = _wholePending = whole || _wholePending;
    SDL_Surface* target = _window ? SDL_GetWindowSurface(_window) : nullptr;
    if (!target) return false;
    if (target->w != _targetW || target->h != _targetH) {
        refit(target);
        whole = true;
    }
    SDL_Surface* picture = _canvas ? _canvas->surface() : nullptr;
    if (!picture) return false;
    if (whole) _damage.invalidate();
    _wholePending = false;
    if (!_damage.record(root, _fit.w, _fit.h, _place)) return false;
    // The bars lie outside the canvas, so the copies below cannot paint them.
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    for (const PixelRect& r : _damage.rects()) {
        _canvas->render(root, kBackground, r, _place);
        SDL_Rect src{r.x, r.y, r.w, r.h};
        SDL_Rect dst{_fit.x + r.x, _fit.y + r.y, r.w, r.h};
        SDL_BlitSurface(picture, &src, target, &dst);
        if (!whole) _windowRects.push_back(dst);
    }
    if (whole) _windowRects.assign(1, SDL_Rect{0, 0, target->w, target->h});
    return true;
}

}  // namespace quillet
