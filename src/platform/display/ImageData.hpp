#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace quillet {

// Pixels of one loaded picture, shared by every image object that shows it.
// The surface is RGBA (SDL_PIXELFORMAT_ABGR8888 byte order R, G, B, A).
class ImageData {
public:
    ImageData(std::string path, SDL_Surface* surface);  // takes ownership of the surface
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    const std::string& path() const { return path_; }
    SDL_Surface* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Unique among the pictures alive; renderers key their textures by it.
    std::uint64_t id() const { return id_; }

private:
    std::string path_;
    SDL_Surface* surface_;
    int width_ = 0, height_ = 0;
    std::uint64_t id_;
};

using ImageDataPtr = std::shared_ptr<const ImageData>;

}  // namespace quillet
