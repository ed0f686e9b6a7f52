#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>

namespace quillet {

// The clock and event queue a window runs on, and where its finished frames go. A real window
// takes SDL's own; a test runs the same loop on virtual time with events of its choosing.
class WindowDriver {
public:
    static constexpr int kForever = -1;

    virtual ~WindowDriver() = default;
    // Milliseconds since the window host started.
    virtual double now() = 0;
    // The next event, waiting at most `timeoutMs` (kForever: until one comes); false when none came.
    virtual bool waitEvent(SDL_Event& e, int timeoutMs) = 0;
    // The next event if one is queued.
    virtual bool pollEvent(SDL_Event& e) = 0;
    // Shows the boxes of the window's surface just drawn.
    virtual void present(SDL_Window* window, const SDL_Rect* rects, int count) = 0;
};

// SDL's real time, event queue and presentation.
std::unique_ptr<WindowDriver> makeSdlWindowDriver();

}  // namespace quillet
