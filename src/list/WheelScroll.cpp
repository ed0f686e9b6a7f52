/*
 * Turns scroll events into movement of the active list. `onScroll` passes precise travel straight
 * to the view and adds wheel notches to `_pending`, which `frame` pays out in shrinking steps.
 * Both give the list up through `letGo`, which also ends `isBusy`.
 */
#include "list/WheelScroll.hpp"

#include <cmath>

#include "foundation/InputCapture.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListSurroundings.hpp"
#include "list/ListView.hpp"
#include "platform/input/Input.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"

namespace quillet {

WheelScroll::WheelScroll(ListBrowser& browser) : _browser(browser) {
    const ListServices& services = browser.services();
    services.input.addScrollListener([this](const ScrollEvent& e) { onScroll(e); }, _alive);
    services.frames.add([this] { frame(); }, _alive, [this] { return isBusy(); });
}

bool WheelScroll::held() const {
    const ListServices& services = _browser.services();
    return services.capture.active() || _browser.surroundings().isKeyboardUp() ||
           services.input.fingersDown() > 0;
}

void WheelScroll::onScroll(const ScrollEvent& e) {
    if (held()) return;
    const auto view = _browser.active();
    if (!view) return;
    // Letting go first drops the old list's remaining glide, so it cannot carry over to the new
    // one.
    if (view != _view.lock()) letGo();
    _view = view;
    _lastAt = _browser.services().clock.now();
    // Turned away from the user, the list moves down: its scroll goes back.
    const double pixels = -e.dy * (e.precise ? kPreciseNotchPixels : kRowsPerNotch * _browser.size);
    if (!e.precise)
        _pending += pixels;
    else if (!view->wheelBy(pixels))
        letGo();
}

void WheelScroll::frame() {
    const auto view = _view.lock();
    if (!view) return;
    if (held() || view != _browser.active()) return letGo();
    if (_pending != 0) {
        // A glide of 120 goes 60, 30, 15 and so on; once less than 1 is left it is taken whole, so
        // `_pending` reaches exactly 0, here in the eighth frame.
        const double step = std::fabs(_pending) < 1 ? _pending : _pending * kGlideShare;
        _pending -= step;
        if (!view->wheelBy(step)) return letGo();
    }
    // A touch took the list over, or the turning has stopped.
    if (!view->isWheeling() || (_pending == 0 && _browser.services().clock.now() - _lastAt >= kRestMs))
        letGo();
}

void WheelScroll::letGo() {
    if (const auto view = _view.lock()) view->endWheel();
    _view.reset();
    _pending = 0;
}

}  // namespace quillet
