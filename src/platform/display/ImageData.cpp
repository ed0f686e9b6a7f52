#include "platform/display/ImageData.hpp"

#include <SDL.h>

#include <cstdint>

namespace quillet {

// The address names the picture while it lives; a texture cache that outlives it tells a reused
// address apart by holding the picture weakly.
ImageData::ImageData(std::string path, SDL_Surface* surface)
    : path_(std::move(path)), surface_(surface), id_(reinterpret_cast<std::uintptr_t>(this)) {
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

ImageData::~ImageData() {
    if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace quillet
