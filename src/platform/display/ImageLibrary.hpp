#pragma once
#include <string>
#include <unordered_map>

#include "platform/display/ImageData.hpp"

namespace quillet {

// Loads pictures from the asset folder once and hands out the shared pixels.
class ImageLibrary {
public:
    explicit ImageLibrary(std::string assetDir) : _assetDir(std::move(assetDir)) {}

    // `path` is relative to the asset folder ("images/checkempty.png"). A file that cannot be
    // read gives an empty 1×1 transparent picture, so callers never receive nothing.
    ImageDataPtr load(const std::string& path);
    bool exists(const std::string& path) const;
    const std::string& assetDir() const { return _assetDir; }

private:
    std::string _assetDir;
    std::unordered_map<std::string, ImageDataPtr> _cache;
};

}  // namespace quillet
