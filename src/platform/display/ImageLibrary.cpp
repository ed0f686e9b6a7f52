/*
 * Reads pictures with SDL_image, converts them to one pixel format and caches them by the exact
 * path text.
 */
#include "platform/display/ImageLibrary.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

namespace quillet {

ImageDataPtr ImageLibrary::load(const std::string& path) {
    if (auto it = _cache.find(path); it != _cache.end()) return it->second;
    SDL_Surface* loaded = IMG_Load((_assetDir + "/" + path).c_str());
    SDL_Surface* rgba = nullptr;
    if (loaded) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        rgba = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ABGR8888);
        if (rgba) SDL_FillRect(rgba, nullptr, 0);
    }
    auto data = std::make_shared<const ImageData>(path, rgba);
    // The placeholder is cached too, so a path that failed once is not read again by this library,
    // even if its file appears later.
    _cache.emplace(path, data);
    return data;
}

bool ImageLibrary::exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::exists(_assetDir + "/" + path, ec);
}

}  // namespace quillet
