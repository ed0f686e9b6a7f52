#include "platform/host/sdl/WindowCanvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Group.hpp"

namespace quillet {

namespace {

const Color kBackground{0, 0, 0, 255};

std::uint32_t lerp(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((p & 0xFF00FF) * g + (q & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    const std::uint32_t ag = ((((p >> 8) & 0xFF00FF) * g + ((q >> 8) & 0xFF00FF) * f)) & 0xFF00FF00;
    return rb | ag;
}

// The source pixel and the weight of the next one for each of `n` target pixels showing `src`.
void samples(int n, int src, std::vector<int>& first, std::vector<int>& weight) {
    first.resize(static_cast<std::size_t>(std::max(n, 0)));
    weight.resize(first.size());
    for (int i = 0; i < n; ++i) {
        const double s = (i + 0.5) * src / n - 0.5;
        const double f = std::floor(s);
        int at = static_cast<int>(f);
        int w = static_cast<int>(std::lround((s - f) * 256));
        if (at < 0) at = 0, w = 0;
        if (at >= src - 1) at = src - 1, w = 0;
        if (w >= 256) ++at, w = 0;
        first[static_cast<std::size_t>(i)] = at;
        weight[static_cast<std::size_t>(i)] = w;
    }
}

}  // namespace

WindowCanvas::WindowCanvas(SDL_Window* window, int width, int height)
    : _window(window), _width(width), _height(height), _canvas(width, height) {
    // Copied as it stands: the screen is opaque, and what it is copied onto is replaced.
    if (_canvas.surface()) SDL_SetSurfaceBlendMode(_canvas.surface(), SDL_BLENDMODE_NONE);
    _windowRects.reserve(FrameDamage::kMaxRects + 1);
}

WindowCanvas::Fit WindowCanvas::fit(int windowW, int windowH, int screenW, int screenH) {
    Fit f;
    if (windowW <= 0 || windowH <= 0 || screenW <= 0 || screenH <= 0) return f;
    f.scale = std::min(static_cast<double>(windowW) / screenW, static_cast<double>(windowH) / screenH);
    f.w = std::clamp(static_cast<int>(std::lround(screenW * f.scale)), 1, windowW);
    f.h = std::clamp(static_cast<int>(std::lround(screenH * f.scale)), 1, windowH);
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

void WindowCanvas::refit(SDL_Surface* target) {
    _targetW = target->w;
    _targetH = target->h;
    _fit = fit(target->w, target->h, _width, _height);
    _scaled = _fit.w != _width || _fit.h != _height;
    if (!_scaled) return;
    samples(_fit.w, _width, _col, _colWeight);
    samples(_fit.h, _height, _row, _rowWeight);
}

bool WindowCanvas::draw(const Group& root, bool whole) {
    _windowRects.clear();
    SDL_Surface* target = _window ? SDL_GetWindowSurface(_window) : nullptr;
    SDL_Surface* picture = _canvas.surface();
    if (!target || !picture) return false;
    if (target->w != _targetW || target->h != _targetH) {
        refit(target);
        whole = true;
    }
    if (whole) _damage.invalidate();
    if (!_damage.record(root, _width, _height)) return false;
    if (whole) {
        _canvas.render(root, kBackground);
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        copy(target, {0, 0, _width, _height});
        _windowRects.assign(1, SDL_Rect{0, 0, target->w, target->h});
        return true;
    }
    for (const PixelRect& r : _damage.rects()) {
        _canvas.render(root, kBackground, r);
        copy(target, r);
    }
    return true;
}

// Puts the screen's box r on the window, noting the window's box it changed.
void WindowCanvas::copy(SDL_Surface* target, const PixelRect& r) {
    SDL_Surface* picture = _canvas.surface();
    if (!_scaled) {
        SDL_Rect src{r.x, r.y, r.w, r.h};
        SDL_Rect dst{_fit.x + r.x, _fit.y + r.y, r.w, r.h};
        SDL_BlitSurface(picture, &src, target, &dst);
        _windowRects.push_back(dst);
        return;
    }
    // Every window pixel whose samples reach into the box.
    const double sx = static_cast<double>(_fit.w) / _width, sy = static_cast<double>(_fit.h) / _height;
    const int x0 = std::max(0, static_cast<int>(std::floor((r.x - 1) * sx)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor((r.y - 1) * sy)) - 1);
    const int x1 = std::min(_fit.w, static_cast<int>(std::ceil((r.x + r.w + 1) * sx)) + 1);
    const int y1 = std::min(_fit.h, static_cast<int>(std::ceil((r.y + r.h + 1) * sy)) + 1);
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Rect dst{_fit.x + x0, _fit.y + y0, x1 - x0, y1 - y0};
    copyScaled(target, dst);
    _windowRects.push_back(dst);
}

void WindowCanvas::copyScaled(SDL_Surface* target, const SDL_Rect& dst) {
    SDL_Surface* picture = _canvas.surface();
    const std::uint32_t format = target->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) {
        // A window of another layout takes SDL's own stretch of the whole screen.
        SDL_Rect whole{_fit.x, _fit.y, _fit.w, _fit.h};
        SDL_BlitScaled(picture, nullptr, target, &whole);
        return;
    }
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    const auto* src = static_cast<const std::uint8_t*>(picture->pixels);
    auto* out = static_cast<std::uint8_t*>(target->pixels);
    for (int y = dst.y; y < dst.y + dst.h; ++y) {
        const auto row = static_cast<std::size_t>(y - _fit.y);
        const int sy0 = _row[row], fy = _rowWeight[row];
        const int sy1 = std::min(sy0 + 1, _height - 1);
        const auto* top =
            reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(sy0) * picture->pitch);
        const auto* bottom =
            reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(sy1) * picture->pitch);
        auto* line = reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(y) * target->pitch);
        for (int x = dst.x; x < dst.x + dst.w; ++x) {
            const auto col = static_cast<std::size_t>(x - _fit.x);
            const int sx0 = _col[col], fx = _colWeight[col];
            const int sx1 = std::min(sx0 + 1, _width - 1);
            const std::uint32_t upper = lerp(top[sx0], top[sx1], static_cast<std::uint32_t>(fx));
            const std::uint32_t lower = lerp(bottom[sx0], bottom[sx1], static_cast<std::uint32_t>(fx));
            line[x] = lerp(upper, lower, static_cast<std::uint32_t>(fy)) | 0xFF000000u;
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

}  // namespace quillet
