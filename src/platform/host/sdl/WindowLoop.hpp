#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host/sdl/FramePacer.hpp"
#include "platform/input/DesktopTouchMapper.hpp"
#include "platform/render/FrameSignature.hpp"
#include "platform/render/Renderer.hpp"

namespace quillet {

class HostedApp;
class Platform;
class SignalWatch;
class WindowDriver;

// The window's run: SDL's events become touches, keys and application events, frames tick on the
// 60 Hz grid while something moves and only the frames whose picture changed are drawn. At rest
// it sleeps until input arrives or the earliest timer is due.
class WindowLoop {
public:
    WindowLoop(Platform& platform, HostedApp& app, SDL_Window* window, SDL_Renderer* sdl,
               WindowDriver& driver, bool stats, const SignalWatch& signals);

    // The process exit status: 0, 128 + the signal that ended the run, or 3 when the application
    // refused to run (it said why; the window never showed). A run whose end the application
    // judged (its state not saved, say) ends with the application's status instead.
    int run();

    static constexpr int kRefused = 3;
    // A signal does not wake the event wait (its handler only sets a flag), so a wait at rest
    // lasts at most this long before the flag is looked at.
    static constexpr int kSignalCheckMs = 200;

    // Frames ticked and presented so far.
    std::uint64_t ticks() const { return ticks_; }
    std::uint64_t presented() const { return presented_; }
    // Whether the run ended by a signal.
    bool endedBySignal() const { return endedBySignal_; }

private:
    void waitForWork();
    int msToReport() const;
    void report(double t);
    double now() const;
    void deliverTouches();
    void lifecycle(bool suspend);
    void exit();
    void handle(const SDL_Event& e);
    int endingStatus(int hostStatus) const;

    Platform& platform_;
    HostedApp& app_;
    SDL_Window* window_;
    SDL_Renderer* sdl_;
    WindowDriver& driver_;
    Renderer renderer_;
    DesktopTouchMapper mapper_;
    std::vector<TouchEvent> touches_;
    double pointerX_ = 0, pointerY_ = 0;
    bool running_ = true;
    bool suspended_ = false;
    bool endedBySignal_ = false;
    FrameSignature signature_;
    FramePacer pacer_;
    bool poked_ = false;    // input or a lifecycle change reached the application since the last tick
    bool damaged_ = false;  // the window lost or resized its pixels: draw even an unchanged frame
    bool stats_;
    const SignalWatch& signals_;
    std::uint64_t ticks_ = 0, presented_ = 0, reportedTicks_ = 0, reportedPresented_ = 0;
    double nextReport_ = 1000;
};

}  // namespace quillet
