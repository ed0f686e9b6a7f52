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

    const std::string& path() const { return _path; }
    SDL_Surface* surface() const { return _surface; }
    int width() const { return _width; }
    int height() const { return _height; }
    // Unique among the pictures alive; renderers key their textures by it.
    std::uint64_t id() const { return _id; }

private:
    std::string _path;
    SDL_Surface* _surface;
    int _width = 0, _height = 0;
    std::uint64_t _id;
};

using ImageDataPtr = std::shared_ptr<const ImageData>;

}  // namespace quillet
