/*
 * Owns an in-memory surface, an SDL software renderer that draws into it and a `Renderer` on top,
 * and passes each render call down that chain. When the surface or SDL renderer could not be made,
 * rendering quietly does nothing.
 */
#include "platform/render/SoftwareCanvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/Renderer.hpp"

namespace quillet {

struct SoftwareCanvas::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;

    ~Impl() {
        renderer.reset();  // its textures belong to the SDL renderer
        // The SDL renderer draws into the surface, so it goes before the surface does.
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

SoftwareCanvas::SoftwareCanvas(int width, int height) : _impl(std::make_unique<Impl>()) {
    // ARGB8888 is the software renderer's own texture format, so every copy takes its fast path.
    if (width > 0 && height > 0)
        _impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_impl->surface) _impl->sdl = SDL_CreateSoftwareRenderer(_impl->surface);
    // Made even when SDL failed, so that `renderer()` always has an object to return.
    _impl->renderer = std::make_unique<Renderer>(_impl->sdl, _impl->sdl ? _impl->surface : nullptr);
}

SoftwareCanvas::~SoftwareCanvas() = default;

void SoftwareCanvas::render(const Group& root, Color background) {
    if (!_impl->sdl) return;
    _impl->renderer->render(root, background);
    // SDL may batch draw commands; flushing puts them into the surface before `savePng` or
    // `surface()` reads it.
    SDL_RenderFlush(_impl->sdl);
}

void SoftwareCanvas::render(const Group& root, Color background, const PixelRect& region,
                            const Affine& base) {
    if (!_impl->sdl) return;
    _impl->renderer->render(root, background, region, base);
    SDL_RenderFlush(_impl->sdl);
}

bool SoftwareCanvas::savePng(const std::string& path) const {
    return _impl->surface && IMG_SavePNG(_impl->surface, path.c_str()) == 0;
}

// Still owned by the canvas; null when it could not be created.
SDL_Surface* SoftwareCanvas::surface() const {
    return _impl->surface;
}

Renderer& SoftwareCanvas::renderer() {
    return *_impl->renderer;
}

}  // namespace quillet
