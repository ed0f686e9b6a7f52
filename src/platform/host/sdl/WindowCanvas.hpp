#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/display/Affine.hpp"
#include "platform/render/FrameDamage.hpp"
#include "platform/render/SoftwareCanvas.hpp"

namespace quillet {

class Group;

// The window's picture: drawn by the same software renderer the headless host shoots with, so a
// window of the screen's size shows its frames pixel for pixel, then put on the window's own
// surface only where it changed (on X11 only those boxes travel to the server). The screen keeps
// its shape in a window of any size: drawn scaled to fit, bars around it.
class WindowCanvas {
public:
    WindowCanvas(SDL_Window* window, int width, int height);

    // Draws the frame of `root` where it changed since the last draw, or all of it when `whole`
    // (the window lost or resized its pixels); false when no pixel changed, so nothing is to be
    // presented. A whole draw that finds no surface to draw on is made at the next draw.
    bool draw(const Group& root, bool whole);
    // The boxes of the window the last draw changed, in the window surface's pixels.
    const std::vector<SDL_Rect>& windowRects() const { return _windowRects; }
    // A point of the window (in SDL's window coordinates) on the screen of the device.
    Point toScreen(double x, double y) const;

    // The screen as the last draw left it, at the size it shows in the window.
    SDL_Surface* picture() const { return _canvas ? _canvas->surface() : nullptr; }
    const FrameDamage& damage() const { return _damage; }

private:
    struct Fit {
        int x = 0, y = 0, w = 0, h = 0;  // where the screen lies in the window
    };
    static Fit fit(int windowW, int windowH, int screenW, int screenH);
    void refit(SDL_Surface* target);

    SDL_Window* _window;
    int _width, _height;
    std::unique_ptr<SoftwareCanvas> _canvas;
    FrameDamage _damage;
    std::vector<SDL_Rect> _windowRects;
    int _targetW = -1, _targetH = -1;
    Fit _fit;
    Affine _place;  // the screen onto the canvas
    // A whole draw asked for that could not reach the window yet (no surface): the next one is.
    bool _wholePending = false;
};

}  // namespace quillet
