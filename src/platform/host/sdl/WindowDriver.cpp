/*
 * Passes the window loop's waits, polls and box presents straight to SDL. Time counts from the
 * driver's construction, in whole milliseconds, and SDL's 0 from a wait, whether timed out or
 * failed, becomes false.
 */
#include "platform/host/sdl/WindowDriver.hpp"

namespace quillet {

namespace {

class SdlWindowDriver : public WindowDriver {
public:
    double now() override { return static_cast<double>(SDL_GetTicks64() - _start); }
    bool waitEvent(SDL_Event& e, int timeoutMs) override {
        return (timeoutMs == kForever ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs)) != 0;
    }
    bool pollEvent(SDL_Event& e) override { return SDL_PollEvent(&e) != 0; }
    void present(SDL_Window* window, const SDL_Rect* rects, int count) override {
        SDL_UpdateWindowSurfaceRects(window, rects, count);
    }

private:
    Uint64 _start = SDL_GetTicks64();
};

}  // namespace

std::unique_ptr<WindowDriver> makeSdlWindowDriver() {
    return std::make_unique<SdlWindowDriver>();
}

}  // namespace quillet
