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
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

SoftwareCanvas::SoftwareCanvas(int width, int height) : impl_(std::make_unique<Impl>()) {
    // ARGB8888 is the software renderer's own texture format, so every copy takes its fast path.
    if (width > 0 && height > 0)
        impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl_->surface) impl_->sdl = SDL_CreateSoftwareRenderer(impl_->surface);
    impl_->renderer = std::make_unique<Renderer>(impl_->sdl);
}

SoftwareCanvas::~SoftwareCanvas() = default;

void SoftwareCanvas::render(const Group& root, Color background) {
    if (!impl_->sdl) return;
    impl_->renderer->render(root, background);
    SDL_RenderFlush(impl_->sdl);
}

bool SoftwareCanvas::savePng(const std::string& path) const {
    return impl_->surface && IMG_SavePNG(impl_->surface, path.c_str()) == 0;
}

SDL_Surface* SoftwareCanvas::surface() const {
    return impl_->surface;
}

Renderer& SoftwareCanvas::renderer() {
    return *impl_->renderer;
}

}  // namespace quillet
