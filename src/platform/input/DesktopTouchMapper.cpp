#include "platform/input/DesktopTouchMapper.hpp"

#include <algorithm>
#include <cmath>

namespace quillet {

DesktopTouchMapper::DesktopTouchMapper(int screenWidth, int screenHeight)
    : _width(screenWidth), _height(screenHeight) {}

void DesktopTouchMapper::emit(std::vector<TouchEvent>& out, TouchPhase phase, std::int64_t id, double x,
                              double y, double time) {
    out.push_back({phase, x, y, id, time});
}

void DesktopTouchMapper::buttonDown(std::uint32_t mouseId, Button button, double x, double y, bool ctrl,
                                    double time, std::vector<TouchEvent>& out) {
    if (mouseId == kMouseFromTouch || _press != Press::None) return;
    _pressButton = button;
    _pressX = _pointerX = x;
    _pressY = _pointerY = y;
    if (button == Button::Other || wheelPinchRunning()) {
        _press = Press::Ignored;
    } else if (button == Button::Right || ctrl) {
        // The fingers land a quarter screen apart, one above and one below the point pressed, so
        // that one drag can both spread them (pointer moving down) and pinch them (moving up).
        _press = Press::Mirrored;
        placeMirrored();
        emitMirrored(out, TouchPhase::Began, time);
    } else {
        _press = Press::OneFinger;
        emit(out, TouchPhase::Began, kMouseFinger, x, y, time);
    }
}

void DesktopTouchMapper::pointerMoved(std::uint32_t mouseId, double x, double y, double time,
                                      std::vector<TouchEvent>& out) {
    if (mouseId == kMouseFromTouch) return;
    if (_press != Press::OneFinger && _press != Press::Mirrored) return;
    if (x == _pointerX && y == _pointerY) return;
    _pointerX = x;
    _pointerY = y;
    if (_press == Press::Mirrored) {
        const double before = _mirroredDy;
        const double beforeDx = _mirroredDx;
        placeMirrored();
        if (_mirroredDy != before || _mirroredDx != beforeDx) emitMirrored(out, TouchPhase::Moved, time);
    } else {
        emit(out, TouchPhase::Moved, kMouseFinger, x, y, time);
    }
}

double DesktopTouchMapper::minimumFingerGap() const {
    return _height / 24.0;
}

void DesktopTouchMapper::placeMirrored() {
    // Real fingers cannot pass through each other: pinching stops a small gap short of meeting,
    // and dragging further up holds the pinch there instead of spreading the fingers again.
    const double half = _height / 8.0;
    _mirroredDx = _pointerX - _pressX;
    _mirroredDy = std::max(_pointerY - _pressY, minimumFingerGap() / 2 - half);
}

void DesktopTouchMapper::emitMirrored(std::vector<TouchEvent>& out, TouchPhase phase, double time) {
    // Mirrored about the point pressed: the offset of the pointer moves the lower finger with it
    // and the upper one the opposite way.
    const double half = _height / 8.0;
    const double dx = _mirroredDx, dy = _mirroredDy;
    emit(out, phase, kMouseFinger, _pressX + dx, _pressY + half + dy, time);
    emit(out, phase, kMirrorFinger, _pressX - dx, _pressY - half - dy, time);
}

void DesktopTouchMapper::buttonUp(std::uint32_t mouseId, Button button, double x, double y, double time,
                                  std::vector<TouchEvent>& out) {
    if (mouseId == kMouseFromTouch || _press == Press::None || button != _pressButton) return;
    pointerMoved(mouseId, x, y, time, out);
    endPress(x, y, time, out);
}

void DesktopTouchMapper::endPress(double x, double y, double time, std::vector<TouchEvent>& out) {
    if (_press == Press::OneFinger) emit(out, TouchPhase::Ended, kMouseFinger, x, y, time);
    if (_press == Press::Mirrored) emitMirrored(out, TouchPhase::Ended, time);
    _press = Press::None;
}

void DesktopTouchMapper::wheel(std::uint32_t mouseId, double notches, double x, double y, bool ctrl,
                               double time, std::vector<TouchEvent>& out) {
    if (mouseId == kMouseFromTouch || !ctrl || notches == 0 || wheelPinchRunning() || _press != Press::None)
        return;
    // Spreading from a tenth of the screen height to six tenths opens an insertion gap fully;
    // closing from half the height to a tenth closes a list.
    const double h = _height;
    _wheelFrom = notches > 0 ? 0.1 * h : 0.5 * h;
    _wheelTo = notches > 0 ? 0.6 * h : 0.1 * h;
    _wheelDistance = _wheelFrom;
    _wheelX = x;
    _wheelY = y;
    _wheelFrame = 0;
    emitWheelFingers(out, TouchPhase::Began, time);
}

std::optional<ScrollEvent> DesktopTouchMapper::scroll(std::uint32_t mouseId, double notches, double x,
                                                      double y, bool ctrl, double time) {
    if (mouseId == kMouseFromTouch || ctrl || notches == 0) return std::nullopt;
    // A touchpad's stream now and then lands on a whole notch; eased like a wheel's, it would lag
    // behind the fingers.
    const bool fractional = notches != std::trunc(notches);
    if (fractional) _preciseAt[mouseId] = time;
    const auto last = _preciseAt.find(mouseId);
    const bool precise = last != _preciseAt.end() && time - last->second <= kPreciseSpanMs;
    return ScrollEvent{x, y, notches, precise, time};
}

void DesktopTouchMapper::frame(double time, std::vector<TouchEvent>& out) {
    if (!wheelPinchRunning()) return;
    ++_wheelFrame;
    _wheelDistance = _wheelFrom + (_wheelTo - _wheelFrom) * _wheelFrame / kWheelPinchFrames;
    emitWheelFingers(out, TouchPhase::Moved, time);
    if (_wheelFrame < kWheelPinchFrames) return;
    emitWheelFingers(out, TouchPhase::Ended, time);
    _wheelFrame = -1;
}

void DesktopTouchMapper::emitWheelFingers(std::vector<TouchEvent>& out, TouchPhase phase, double time) {
    emit(out, phase, kWheelUpperFinger, _wheelX, _wheelY - _wheelDistance / 2, time);
    emit(out, phase, kWheelLowerFinger, _wheelX, _wheelY + _wheelDistance / 2, time);
}

void DesktopTouchMapper::fingerDown(std::int64_t touchId, std::int64_t finger, double nx, double ny,
                                    double time, std::vector<TouchEvent>& out) {
    if (touchId == kTouchFromMouse || _fingers.count(finger)) return;
    const double x = nx * _width, y = ny * _height;
    _fingers[finger] = {x, y};
    emit(out, TouchPhase::Began, finger, x, y, time);
}

void DesktopTouchMapper::fingerMoved(std::int64_t touchId, std::int64_t finger, double nx, double ny,
                                     double time, std::vector<TouchEvent>& out) {
    const auto it = _fingers.find(finger);
    if (touchId == kTouchFromMouse || it == _fingers.end()) return;
    const double x = nx * _width, y = ny * _height;
    it->second = {x, y};
    emit(out, TouchPhase::Moved, finger, x, y, time);
}

void DesktopTouchMapper::fingerUp(std::int64_t touchId, std::int64_t finger, double nx, double ny,
                                  double time, std::vector<TouchEvent>& out) {
    if (touchId == kTouchFromMouse || !_fingers.erase(finger)) return;
    emit(out, TouchPhase::Ended, finger, nx * _width, ny * _height, time);
}

void DesktopTouchMapper::liftAll(double time, std::vector<TouchEvent>& out) {
    endPress(_pointerX, _pointerY, time, out);
    if (wheelPinchRunning()) {
        emitWheelFingers(out, TouchPhase::Ended, time);
        _wheelFrame = -1;
    }
    for (const auto& [id, pos] : _fingers) emit(out, TouchPhase::Ended, id, pos.first, pos.second, time);
    _fingers.clear();
}

}  // namespace quillet
