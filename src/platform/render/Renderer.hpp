#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Color.hpp"
#include "platform/render/FrameDamage.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace quillet {

class Group;

struct RenderStats {
    std::uint64_t frames = 0;
    std::uint64_t drawCalls = 0;        // in the last frame
    std::uint64_t texturesCreated = 0;  // since start; a steady frame adds none
    std::uint64_t texturesLive = 0;     // held now; textures not drawn for a while are let go
    std::uint64_t textureBytes = 0;
};

// Draws a display tree back to front with an SDL renderer: transforms compose down the tree,
// opacity multiplies, hidden subtrees are skipped. Textures for text, images, gradients and
// round shapes are made once and cached; a steady frame allocates nothing.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* sdl);  // not owned; must outlive this renderer
    // A software renderer drawing into `target`, which tinted or faded copies then blend into
    // directly (not owned; must outlive this renderer).
    Renderer(SDL_Renderer* sdl, SDL_Surface* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears to `background` and draws `root` in screen pixels of the device. Does not present.
    void render(const Group& root, Color background);
    // Draws only the box `region` again, cleared to `background` first: inside it the pixels come
    // out as a whole frame's would, outside it they stay as they were. `base` places the root on
    // the view (a window smaller than the screen draws it scaled down).
    void render(const Group& root, Color background, const PixelRect& region, const Affine& base = {});
    const RenderStats& stats() const;
    // Forgets every texture, as after SDL_RENDER_DEVICE_RESET; each is made again when next drawn.
    void releaseTextures();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace quillet
