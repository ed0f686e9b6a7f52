/*
 * Follows up to two fingers and turns their raw touches into `touch` and pinch events. `onTouch`
 * updates the tracked fingers, forwards a lone finger, and hands over to `computePinch`, while a
 * lift or `reset` goes through `resetTracking`. `_listener` holds back forwarding from the moment
 * a gesture is cancelled until the next reset. Handlers may destroy the object, so a false result
 * is passed up and the caller returns without touching a member.
 */
#include "list/TouchGesture.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/InputCapture.hpp"
#include "platform/input/Input.hpp"

namespace quillet {
namespace {

// Where the cancel records lie: far enough outside the screen that no row or button is hit.
constexpr double kSecondFingerX = -100, kSecondFingerY = -100;
constexpr double kResetX = -100000000, kResetY = -10000000;

}  // namespace

// The limit is a twentieth of the width: on a screen 400 wide, the finger distance must change by
// more than 20 to start a pinch.
TouchGesture::TouchGesture(Input& input, const InputCapture& capture, double screenWidth, double screenHeight)
    : _capture(capture), _limit(screenWidth / 20), Hc_(screenHeight) {
    _fingers.reserve(2);
    input.addTouchListener([this](const TouchEvent& e) { onTouch(e); }, _alive);
}

// The event is copied because `e` may refer to `_listener`, which a handler empties if it calls
// `reset`.
bool TouchGesture::dispatch(GestureEventName name, const GestureEvent& e) {
    // A handler may tear the recogniser down; the registry then says so and nothing more is touched.
    const GestureEvent event = e;
    return _registry.call(name, event);
}

// Looks like a lift with id -1; `isCancel` tells it from a real one.
GestureEvent TouchGesture::cancelRecord(double x, double y) const {
    GestureEvent e;
    e.phase = TouchPhase::Ended;
    e.x = x;
    e.y = y;
    e.id = -1;
    e.time = _lastTime;
    e.isCancel = true;
    return e;
}

GestureEvent TouchGesture::pinchEvent(double centerX, double centerY) const {
    GestureEvent e;
    e.time = _lastTime;
    e.value = _value;
    e.centerX = centerX;
    e.centerY = centerY;
    return e;
}

void TouchGesture::reset() {
    resetTracking();
}

void TouchGesture::onTouch(const TouchEvent& e) {
    if (_capture.active()) return;
    _lastTime = e.time;
    const auto finger = [this](std::int64_t id) {
        return std::find_if(_fingers.begin(), _fingers.end(), [id](const Finger& f) { return f.id == id; });
    };

    if (e.phase == TouchPhase::Began) {
        // A touch at or below the keyboard's top is not tracked. With no other finger down the
        // count stays 0, so the cancel below goes out for it too.
        if (_fingers.size() < 2 && e.y < _capture.keyboardTop)
            _fingers.insert(_fingers.begin(), Finger{e.id, e.x, e.y, e.x, e.y});
        // A second finger, or a touch that is not tracked, ends the first finger's gesture.
        if (_fingers.size() != 1 && !_listener) {
            _listener = cancelRecord(kSecondFingerX, kSecondFingerY);
            if (!dispatch(GestureEventName::touch, *_listener)) return;
        }
    } else if (e.phase == TouchPhase::Moved) {
        if (auto f = finger(e.id); f != _fingers.end()) {
            f->x = e.x;
            f->y = e.y;
        }
    }

    // While a cancel record is held nothing is forwarded, so the first finger's later moves stay
    // silent.
    if (!_listener && _fingers.size() == 1 && _fingers.front().id == e.id) {
        GestureEvent forwarded;
        forwarded.phase = e.phase;
        forwarded.x = e.x;
        forwarded.y = e.y;
        forwarded.id = e.id;
        forwarded.time = e.time;
        if (!dispatch(GestureEventName::touch, forwarded)) return;
    }

    // The lift was forwarded above while its finger was still tracked, so erasing has to come
    // after. Lifting one of two fingers drops the other as well: it must land again to be
    // followed.
    if (e.phase == TouchPhase::Ended) {
        if (auto f = finger(e.id); f != _fingers.end()) _fingers.erase(f);
        if (!resetTracking()) return;
    }
    computePinch();
}

bool TouchGesture::resetTracking() {
    // Counted before the list is emptied. With two fingers, `computePinch` then finds none and
    // ends a pinch under way; after a lift, `onTouch` makes that call itself.
    const bool hadTwo = _fingers.size() > 1;
    if (!dispatch(GestureEventName::touch, cancelRecord(kResetX, kResetY))) return false;
    _fingers.clear();
    _listener.reset();
    return hadTwo ? computePinch() : true;
}

bool TouchGesture::computePinch() {
    if (_fingers.size() != 2) {
        if (!_pinchStarted) return true;
        _pinchStarted = false;
        // No pair is left to take a centre from, so it is given as 0, 0; the value is the last one
        // reached.
        return dispatch(GestureEventName::onPinchEnded, pinchEvent(0, 0));
    }

    std::stable_sort(_fingers.begin(), _fingers.end(),
                     [](const Finger& a, const Finger& b) { return a.y < b.y; });
    Finger& a = _fingers.front();
    Finger& b = _fingers.back();
    double d0 = std::hypot(a.startX - b.startX, a.startY - b.startY);
    const double d = std::hypot(a.x - b.x, a.y - b.y);
    const double centerX = (a.x + b.x) / 2, centerY = (a.y + b.y) / 2;

    if (!_pinchStarted && std::abs(d - d0) > _limit) {
        _pinchStarted = true;
        // The start points move to the present ones, so later calls measure from where the pinch
        // began, not from where the fingers landed.
        for (Finger& f : _fingers) {
            f.startX = f.x;
            f.startY = f.y;
        }
        const bool apart = d - d0 > 0;
        _pinchMode = apart ? PinchMode::zoom : PinchMode::pinch;
        _value = apart ? 0 : 1;
        d0 = d;
        if (!dispatch(GestureEventName::onPinchStarted, pinchEvent(centerX, centerY))) return false;
        // A handler may have reset the recogniser meanwhile; that already ended the pinch.
        if (_fingers.size() != 2) return true;
    }
    if (!_pinchStarted) return true;

    // With a limit of 20 and a height of 800, a zoom begun at distance 125 has target (125 - 105)
    // / 400 = 0.05 at once, and `_value` goes halfway from 0, to 0.025. A pinch begun at 170 has
    // target 75 / 150 = 0.5 at distance 75, which takes `_value` from 1 to 0.75.
    const double target = _pinchMode == PinchMode::zoom ? (d - (d0 - _limit)) / (Hc_ / 2) : d / (d0 - _limit);
    // Fingers that met at a start distance of exactly the limit give 0 ÷ 0: keep the value.
    if (!std::isnan(target)) _value = std::clamp(_value + (target - _value) / 2, 0.0, 1.0);
    return dispatch(GestureEventName::onPinchChanged, pinchEvent(centerX, centerY));
}

}  // namespace quillet
