// The least a window can cost: a window of the given size cleared and presented 60 times a
// second, and nothing else, to weigh the window host's CPU against in the same run.
//   bench_BareWindow WIDTH HEIGHT [--surface] [--seconds N]
// With --surface the whole window's surface is filled and put each frame instead of going
// through SDL's renderer.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT [--surface] [--seconds N]\n", argv[0]);
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    bool surface = false;
    double seconds = 0;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--surface") == 0) surface = true;
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window =
        SDL_CreateWindow("Bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        surface ? nullptr
                : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!surface && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    const Uint64 start = SDL_GetTicks64();
    Uint64 frames = 0;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        if (renderer) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        } else if (SDL_Surface* s = SDL_GetWindowSurface(window)) {
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
            SDL_UpdateWindowSurface(window);
        }
        ++frames;
        // On the 60 Hz grid whether or not the display waits for its refresh.
        const Uint64 due = start + frames * 1000 / 60;
        const Uint64 now = SDL_GetTicks64();
        if (due > now) SDL_Delay(static_cast<Uint32>(due - now));
        if (seconds > 0 && static_cast<double>(SDL_GetTicks64() - start) >= seconds * 1000) running = false;
    }
    std::printf("%llu frames in %.1f s\n", static_cast<unsigned long long>(frames),
                static_cast<double>(SDL_GetTicks64() - start) / 1000);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
