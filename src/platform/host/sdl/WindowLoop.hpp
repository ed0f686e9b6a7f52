#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host/sdl/FramePacer.hpp"
#include "platform/host/sdl/WindowCanvas.hpp"
#include "platform/input/DesktopTouchMapper.hpp"

namespace quillet {

class HostedApp;
class Platform;
class SignalWatch;
class WindowDriver;

// The window's run: SDL's events become touches, keys and application events, frames tick on the
// 60 Hz grid while something moves and only the boxes of the picture that changed are drawn and
// presented. At rest it sleeps until input arrives or the earliest timer is due.
class WindowLoop {
public:
    WindowLoop(Platform& platform, HostedApp& app, SDL_Window* window, WindowDriver& driver, bool stats,
               const SignalWatch& signals);

    // The process exit status: 0, 128 + the signal that ended the run, or 3 when the application
    // refused to run (it said why; the window never showed). A run whose end the application
    // judged (its state not saved, say) ends with the application's status instead.
    int run();

    static constexpr int kRefused = 3;
    // A signal does not wake the event wait (its handler only sets a flag), so a wait at rest
    // lasts at most this long before the flag is looked at.
    static constexpr int kSignalCheckMs = 200;

    // Frames ticked and presented so far.
    std::uint64_t ticks() const { return _ticks; }
    std::uint64_t presented() const { return _presented; }
    // Whether the run ended by a signal.
    bool endedBySignal() const { return _endedBySignal; }

private:
    void waitForWork();
    int msToReport() const;
    void report(double t);
    double now() const;
    void deliverTouches();
    Point onScreen(double x, double y) const { return _canvas.toScreen(x, y); }
    Point fingerOnScreen(double nx, double ny) const;
    void lifecycle(bool suspend);
    void exit();
    void handle(const SDL_Event& e);
    int endingStatus(int hostStatus) const;

    Platform& _platform;
    HostedApp& _app;
    SDL_Window* _window;
    WindowDriver& _driver;
    WindowCanvas _canvas;
    DesktopTouchMapper _mapper;
    std::vector<TouchEvent> _touches;
    double _pointerX = 0, _pointerY = 0;
    bool _running = true;
    bool _suspended = false;
    bool _endedBySignal = false;
    FramePacer _pacer;
    bool _poked = false;    // input or a lifecycle change reached the application since the last tick
    bool _damaged = false;  // the window lost or resized its pixels: draw even an unchanged frame
    bool _stats;
    const SignalWatch& _signals;
    std::uint64_t _ticks = 0, _presented = 0, _reportedTicks = 0, _reportedPresented = 0;
    double _nextReport = 1000;
};

}  // namespace quillet
