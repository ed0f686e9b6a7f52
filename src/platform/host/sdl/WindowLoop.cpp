/*
 * Runs a window from the application's start to its exit status. Each pass of run waits in
 * waitForWork, where handle turns SDL events into touches, scrolls, keys and lifecycle events;
 * then, if a frame, timer, input or damage calls for it, it ticks: set the clock, advance the
 * mapper, deliver touches, step the platform, draw and present. _touches is the shared queue that
 * the mapper fills and deliverTouches empties. _poked and _damaged carry the need for a tick from
 * the handlers to run.
 */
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

WindowLoop::WindowLoop(Platform& platform, HostedApp& app, SDL_Window* window, WindowDriver& driver,
                       bool stats, const SignalWatch& signals)
    : _platform(platform),
      _app(app),
      _window(window),
      _driver(driver),
      _canvas(window, platform.system.info().screenWidth, platform.system.info().screenHeight),
      _mapper(platform.system.info().screenWidth, platform.system.info().screenHeight),
      _stats(stats),
      _signals(signals) {
    _touches.reserve(16);
}

int WindowLoop::run() {
    _app.start();
    if (!_platform.system.refusal().empty()) return kRefused;
    SDL_ShowWindow(_window);
    _platform.system.dispatchSystemEvent(SystemEvent::applicationStart);
    while (_running) {
        waitForWork();
        // _running guards against a second applicationExit when SDL_QUIT was handled in the same
        // wait. SIGTERM, 15, gives 143 unless the application has a status of its own.
        if (const int signal = _signals.pending(); signal && _running) {
            _endedBySignal = true;
            exit();
            return endingStatus(128 + signal);
        }
        if (!_running || _platform.system.exitRequested()) break;
        const double t = now();
        report(t);
        // At rest only input and due timers start a tick; mouse motion without a press
        // reaches nobody.
        const double nextTimer = _platform.timers.nextDue();
        const bool timerDue = nextTimer >= 0 && nextTimer <= t;
        // Damage alone starts no tick while suspended; the flag stays set, and the tick after the
        // resume draws it.
        if (!_pacer.due(t) && !_poked && !timerDue && !(_damaged && !_suspended)) continue;
        // Cleared before the touches go out: deliverTouches sets it again, so a tick that
        // delivered touches lets the next pass tick too.
        _poked = false;
        _platform.clock.setNow(t);
        // The wheel pinch moves one step per tick, and its touches must be queued before delivery
        // for this step to see them.
        _mapper.frame(t, _touches);
        deliverTouches();
        _platform.step();
        _platform.system.deliverPending();
        ++_ticks;
        if (_platform.system.exitRequested()) break;
        bool changed = false;
        if (!_suspended) {
            changed = _canvas.draw(*_platform.display.stage(), _damaged);
            _damaged = false;
            if (changed) {
                const auto& rects = _canvas.windowRects();
                _driver.present(_window, rects.data(), static_cast<int>(rects.size()));
                ++_presented;
            }
        }
        // A picture that changed may go on changing through a layout pass nobody reports.
        _pacer.frameDone(t, _platform.frames.busy() || _mapper.fingersDown() || changed);
    }
    return endingStatus(0);
}

int WindowLoop::endingStatus(int hostStatus) const {
    // A nonzero status of the application wins even over a signal: 4 with SIGTERM gives 4, not
    // 143.
    const int own = _app.exitStatus();
    return own ? own : hostStatus;
}

// Handles every event until the next tick is due; at rest, sleeps until input arrives or the
// next timer is due.
void WindowLoop::waitForWork() {
    for (;;) {
        // Set before the wait is worked out and again once an event arrives, so that handlers do
        // not run on the last tick's time.
        _platform.clock.setNow(now());
        int wait = _pacer.waitMs(now(), _platform.timers.nextDue());
        if (_stats) wait = wait == FramePacer::kForever ? msToReport() : std::min(wait, msToReport());
        if (_signals.pending()) return;
        wait = wait == FramePacer::kForever ? kSignalCheckMs : std::min(wait, kSignalCheckMs);
        SDL_Event e;
        if (!_driver.waitEvent(e, wait)) return;
        _platform.clock.setNow(now());
        handle(e);
        while (_running && _driver.pollEvent(e)) handle(e);
        if (!_running || _platform.system.exitRequested()) return;
        // At rest one batch of events is enough, and run can answer it at once; while ticking,
        // input gathers until the next tick is due.
        if (!_pacer.ticking()) return;
    }
}

int WindowLoop::msToReport() const {
    // Rounded up because 0.4 ms cut to 0 would make the waits return at once and spin until the
    // report is due.
    return std::max(0, static_cast<int>(std::ceil(_nextReport - now())));
}

// Once a second with --frame-stats: how many ticks ran and frames were presented.
void WindowLoop::report(double t) {
    if (!_stats || t < _nextReport) return;
    std::fprintf(stderr, "quillet: %llu ticks, %llu frames presented in the last second\n",
                 static_cast<unsigned long long>(_ticks - _reportedTicks),
                 static_cast<unsigned long long>(_presented - _reportedPresented));
    _reportedTicks = _ticks;
    _reportedPresented = _presented;
    _nextReport = t + 1000;
}

double WindowLoop::now() const {
    return _driver.now();
}

// A finger's place, given across the window from 0 to 1, across the screen from 0 to 1.
Point WindowLoop::fingerOnScreen(double nx, double ny) const {
    // The bars have to come off, so the place goes through window coordinates and back: with a
    // 480x800 screen in a 1000x1000 window, nx 0.35 is 350, then 120 on the screen, then 0.25. In
    // a bar the result falls outside 0 to 1.
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    const Point p = onScreen(nx * w, ny * h);
    const DeviceInfo& info = _platform.system.info();
    return {p.x / std::max(info.screenWidth, 1), p.y / std::max(info.screenHeight, 1)};
}

void WindowLoop::deliverTouches() {
    if (!_touches.empty()) _poked = true;
    for (const TouchEvent& t : _touches) _platform.input.dispatchTouch(t);
    _touches.clear();
}

void WindowLoop::lifecycle(bool suspend) {
    if (suspend == _suspended) return;
    _suspended = suspend;
    _poked = true;
    if (!suspend) _damaged = true;
    if (suspend) {
        // The Ended touches go out before applicationSuspend, so no press is left held across the
        // suspension.
        _mapper.liftAll(now(), _touches);
        deliverTouches();
    }
    _platform.system.dispatchSystemEvent(suspend ? SystemEvent::applicationSuspend
                                                 : SystemEvent::applicationResume);
}

void WindowLoop::exit() {
    _platform.system.dispatchSystemEvent(SystemEvent::applicationExit);
    _running = false;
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
                    // A button released over another window may never be reported here, so the
                    // press ends now; deliverTouches below sends it.
                    _mapper.liftAll(t, _touches);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    _damaged = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            const Point p = onScreen(e.button.x, e.button.y);
            _mapper.buttonDown(e.button.which, buttonOf(e.button.button), p.x, p.y, ctrlHeld(), t, _touches);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            const Point p = onScreen(e.button.x, e.button.y);
            _mapper.buttonUp(e.button.which, buttonOf(e.button.button), p.x, p.y, t, _touches);
            break;
        }
        case SDL_MOUSEMOTION: {
            const Point p = onScreen(e.motion.x, e.motion.y);
            // Motion that SDL makes from a touch must not move the place where the wheel scrolls
            // and pinches.
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                _pointerX = p.x;
                _pointerY = p.y;
            }
            _mapper.pointerMoved(e.motion.which, p.x, p.y, t, _touches);
            break;
        }
        case SDL_MOUSEWHEEL: {
            float notches = e.wheel.preciseY;
            // SDL negates the amounts of a flipped wheel; this turns them back, so that positive
            // is away from the user.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // Ctrl decides which call acts: wheel returns without it and scroll gives nothing with
            // it, so one turn never does both.
            _mapper.wheel(e.wheel.which, notches, _pointerX, _pointerY, ctrlHeld(), t, _touches);
            if (const auto scroll =
                    _mapper.scroll(e.wheel.which, notches, _pointerX, _pointerY, ctrlHeld(), t)) {
                _platform.input.dispatchScroll(*scroll);
                _poked = true;
            }
            break;
        }
        case SDL_FINGERDOWN: {
            const Point p = fingerOnScreen(e.tfinger.x, e.tfinger.y);
            _mapper.fingerDown(e.tfinger.touchId, e.tfinger.fingerId, p.x, p.y, t, _touches);
            break;
        }
        case SDL_FINGERMOTION: {
            const Point p = fingerOnScreen(e.tfinger.x, e.tfinger.y);
            _mapper.fingerMoved(e.tfinger.touchId, e.tfinger.fingerId, p.x, p.y, t, _touches);
            break;
        }
        case SDL_FINGERUP: {
            const Point p = fingerOnScreen(e.tfinger.x, e.tfinger.y);
            _mapper.fingerUp(e.tfinger.touchId, e.tfinger.fingerId, p.x, p.y, t, _touches);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
            if (deliverSdlKeyboardEvent(e, _platform)) _poked = true;
            break;
        default:
            break;
    }
    // The mapper only queues, so this one call hands over what any case above produced.
    deliverTouches();
}

}  // namespace quillet
