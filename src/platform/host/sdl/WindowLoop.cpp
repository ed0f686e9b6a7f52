#include "platform/host/sdl/WindowLoop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Platform.hpp"
#include "platform/host/HostedApp.hpp"
#include "platform/host/SignalWatch.hpp"
#include "platform/host/sdl/SdlKeyboard.hpp"
#include "platform/host/sdl/WindowDriver.hpp"

namespace quillet {

namespace {

DesktopTouchMapper::Button buttonOf(Uint8 b) {
    if (b == SDL_BUTTON_LEFT) return DesktopTouchMapper::Button::Left;
    if (b == SDL_BUTTON_RIGHT) return DesktopTouchMapper::Button::Right;
    return DesktopTouchMapper::Button::Other;
}

bool ctrlHeld() {
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}

}  // namespace

WindowLoop::WindowLoop(Platform& platform, HostedApp& app, SDL_Window* window, SDL_Renderer* sdl,
                       WindowDriver& driver, bool stats, const SignalWatch& signals)
    : platform_(platform),
      app_(app),
      window_(window),
      sdl_(sdl),
      driver_(driver),
      renderer_(sdl),
      mapper_(platform.system.info().screenWidth, platform.system.info().screenHeight),
      stats_(stats),
      signals_(signals) {
    touches_.reserve(16);
}

int WindowLoop::run() {
    app_.start();
    if (!platform_.system.refusal().empty()) return kRefused;
    SDL_ShowWindow(window_);
    platform_.system.dispatchSystemEvent(SystemEvent::applicationStart);
    while (running_) {
        waitForWork();
        if (const int signal = signals_.pending(); signal && running_) {
            endedBySignal_ = true;
            exit();
            return endingStatus(128 + signal);
        }
        if (!running_ || platform_.system.exitRequested()) break;
        const double t = now();
        report(t);
        // At rest only input and due timers start a tick; mouse motion without a press
        // reaches nobody.
        const double nextTimer = platform_.timers.nextDue();
        const bool timerDue = nextTimer >= 0 && nextTimer <= t;
        if (!pacer_.due(t) && !poked_ && !timerDue && !(damaged_ && !suspended_)) continue;
        poked_ = false;
        platform_.clock.setNow(t);
        mapper_.frame(t, touches_);
        deliverTouches();
        platform_.step();
        platform_.system.deliverPending();
        ++ticks_;
        if (platform_.system.exitRequested()) break;
        bool changed = false;
        if (!suspended_) {
            changed = signature_.record(*platform_.display.stage(), platform_.system.info().screenWidth,
                                        platform_.system.info().screenHeight);
            if (changed || damaged_) {
                renderer_.render(*platform_.display.stage(), {0, 0, 0, 255});
                driver_.present(sdl_);
                ++presented_;
                damaged_ = false;
            }
        }
        // A picture that changed may go on changing through a layout pass nobody reports.
        pacer_.frameDone(t, platform_.frames.busy() || mapper_.fingersDown() || changed);
    }
    return endingStatus(0);
}

int WindowLoop::endingStatus(int hostStatus) const {
    const int own = app_.exitStatus();
    return own ? own : hostStatus;
}

// Handles every event until the next tick is due; at rest, sleeps until input arrives or the
// next timer is due.
void WindowLoop::waitForWork() {
    for (;;) {
        platform_.clock.setNow(now());
        int wait = pacer_.waitMs(now(), platform_.timers.nextDue());
        if (stats_) wait = wait == FramePacer::kForever ? msToReport() : std::min(wait, msToReport());
        if (signals_.pending()) return;
        wait = wait == FramePacer::kForever ? kSignalCheckMs : std::min(wait, kSignalCheckMs);
        SDL_Event e;
        if (!driver_.waitEvent(e, wait)) return;
        platform_.clock.setNow(now());
        handle(e);
        while (running_ && driver_.pollEvent(e)) handle(e);
        if (!running_ || platform_.system.exitRequested()) return;
        if (!pacer_.ticking()) return;
    }
}

int WindowLoop::msToReport() const {
    return std::max(0, static_cast<int>(std::ceil(nextReport_ - now())));
}

// Once a second with --frame-stats: how many ticks ran and frames were presented.
void WindowLoop::report(double t) {
    if (!stats_ || t < nextReport_) return;
    std::fprintf(stderr, "quillet: %llu ticks, %llu frames presented in the last second\n",
                 static_cast<unsigned long long>(ticks_ - reportedTicks_),
                 static_cast<unsigned long long>(presented_ - reportedPresented_));
    reportedTicks_ = ticks_;
    reportedPresented_ = presented_;
    nextReport_ = t + 1000;
}

double WindowLoop::now() const {
    return driver_.now();
}

void WindowLoop::deliverTouches() {
    if (!touches_.empty()) poked_ = true;
    for (const TouchEvent& t : touches_) platform_.input.dispatchTouch(t);
    touches_.clear();
}

void WindowLoop::lifecycle(bool suspend) {
    if (suspend == suspended_) return;
    suspended_ = suspend;
    poked_ = true;
    if (!suspend) damaged_ = true;
    if (suspend) {
        mapper_.liftAll(now(), touches_);
        deliverTouches();
    }
    platform_.system.dispatchSystemEvent(suspend ? SystemEvent::applicationSuspend
                                                 : SystemEvent::applicationResume);
}

void WindowLoop::exit() {
    platform_.system.dispatchSystemEvent(SystemEvent::applicationExit);
    running_ = false;
}

void WindowLoop::handle(const SDL_Event& e) {
    const double t = now();
    switch (e.type) {
        case SDL_QUIT:  // the window closed, or SIGINT / SIGTERM through SDL's own handlers
        case SDL_APP_TERMINATING:
            exit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            lifecycle(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            lifecycle(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    lifecycle(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    lifecycle(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    mapper_.liftAll(t, touches_);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    damaged_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            mapper_.buttonDown(e.button.which, buttonOf(e.button.button), e.button.x, e.button.y, ctrlHeld(),
                               t, touches_);
            break;
        case SDL_MOUSEBUTTONUP:
            mapper_.buttonUp(e.button.which, buttonOf(e.button.button), e.button.x, e.button.y, t, touches_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                pointerX_ = e.motion.x;
                pointerY_ = e.motion.y;
            }
            mapper_.pointerMoved(e.motion.which, e.motion.x, e.motion.y, t, touches_);
            break;
        case SDL_MOUSEWHEEL: {
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            mapper_.wheel(e.wheel.which, notches, pointerX_, pointerY_, ctrlHeld(), t, touches_);
            break;
        }
        case SDL_FINGERDOWN:
            mapper_.fingerDown(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, t, touches_);
            break;
        case SDL_FINGERMOTION:
            mapper_.fingerMoved(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, t, touches_);
            break;
        case SDL_FINGERUP:
            mapper_.fingerUp(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, t, touches_);
            break;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
            if (deliverSdlKeyboardEvent(e, platform_)) poked_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            renderer_.releaseTextures();
            damaged_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            damaged_ = true;
            break;
        default:
            break;
    }
    deliverTouches();
}

}  // namespace quillet
