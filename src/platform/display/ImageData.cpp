#include "platform/display/ImageData.hpp"

#include <SDL.h>

#include <atomic>

namespace quillet {

namespace {
std::uint64_t nextImageId() {
    // Ids only need to be unique; they carry no state between application contexts.
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
}  // namespace

ImageData::ImageData(std::string path, SDL_Surface* surface)
    : path_(std::move(path)), surface_(surface), id_(nextImageId()) {
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

ImageData::~ImageData() {
    if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace quillet
