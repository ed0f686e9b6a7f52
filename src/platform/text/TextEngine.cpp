// Scaffolding until the shaping engine lands: fixed-advance metrics, no rasters.
#include "platform/text/TextEngine.hpp"

#include <SDL.h>

namespace quillet {

struct TextEngine::Impl {};

TextRaster::TextRaster(SDL_Surface* surface, std::uint64_t id) : surface_(surface), id_(id) {}
TextRaster::~TextRaster() {
    if (surface_) SDL_FreeSurface(surface_);
}
int TextRaster::width() const { return surface_ ? surface_->w : 0; }
int TextRaster::height() const { return surface_ ? surface_->h : 0; }

TextEngine::TextEngine(std::string) : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;
bool TextEngine::ready() const { return false; }
TextMetrics TextEngine::measure(std::string_view text, double size) {
    return {0.5 * size * static_cast<double>(text.size()), 1.2 * size};
}
TextRasterPtr TextEngine::rasterize(std::string_view, double) { return nullptr; }
std::uint64_t TextEngine::rasterizations() const { return 0; }

}  // namespace quillet
