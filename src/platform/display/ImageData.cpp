#include "platform/display/ImageData.hpp"

#include <SDL.h>

#include <cstdint>

namespace quillet {

// The address names the picture while it lives; a texture cache that outlives it tells a reused
// address apart by holding the picture weakly.
ImageData::ImageData(std::string path, SDL_Surface* surface)
    : _path(std::move(path)), _surface(surface), _id(reinterpret_cast<std::uintptr_t>(this)) {
    if (_surface) {
        _width = _surface->w;
        _height = _surface->h;
    }
}

ImageData::~ImageData() {
    if (_surface) SDL_FreeSurface(_surface);
}

}  // namespace quillet
