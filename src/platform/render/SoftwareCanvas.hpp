#pragma once
#include <memory>
#include <string>

#include "platform/display/Color.hpp"
#include "platform/render/FrameDamage.hpp"

struct SDL_Surface;

namespace quillet {

class Group;
class Renderer;

// The display tree drawn by SDL's software renderer into memory: screenshots of the headless
// host and reference-image tests. The same tree gives byte-identical pixels on every run.
class SoftwareCanvas {
public:
    SoftwareCanvas(int width, int height);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    void render(const Group& root, Color background = {0, 0, 0, 255});
    // Draws only `region` again; its pixels come out as render()'s would. `base` places the root.
    void render(const Group& root, Color background, const PixelRect& region, const Affine& base = {});
    // Writes the last rendered frame as PNG; false when the file cannot be written.
    bool savePng(const std::string& path) const;
    SDL_Surface* surface() const;  // RGBA pixels of the last frame
    Renderer& renderer();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace quillet
