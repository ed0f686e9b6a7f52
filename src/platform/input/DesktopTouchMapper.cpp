#include "platform/input/DesktopTouchMapper.hpp"

#include <algorithm>

namespace quillet {

DesktopTouchMapper::DesktopTouchMapper(int screenWidth, int screenHeight)
    : width_(screenWidth), height_(screenHeight) {}

void DesktopTouchMapper::emit(std::vector<TouchEvent>& out, TouchPhase phase, std::int64_t id, double x,
                              double y, double time) {
    out.push_back({phase, x, y, id, time});
}

void DesktopTouchMapper::buttonDown(std::uint32_t mouseId, Button button, double x, double y, bool ctrl,
                                    double time, std::vector<TouchEvent>& out) {
    if (mouseId == kMouseFromTouch || press_ != Press::None) return;
    pressButton_ = button;
    pressX_ = pointerX_ = x;
    pressY_ = pointerY_ = y;
    if (button == Button::Other || wheelPinchRunning()) {
        press_ = Press::Ignored;
    } else if (button == Button::Right || ctrl) {
        // The fingers land a quarter screen apart, one above and one below the point pressed, so
        // that one drag can both spread them (pointer moving down) and pinch them (moving up).
        press_ = Press::Mirrored;
        placeMirrored();
        emitMirrored(out, TouchPhase::Began, time);
    } else {
        press_ = Press::OneFinger;
        emit(out, TouchPhase::Began, kMouseFinger, x, y, time);
    }
}

void DesktopTouchMapper::pointerMoved(std::uint32_t mouseId, double x, double y, double time,
                                      std::vector<TouchEvent>& out) {
    if (mouseId == kMouseFromTouch) return;
    if (press_ != Press::OneFinger && press_ != Press::Mirrored) return;
    if (x == pointerX_ && y == pointerY_) return;
    pointerX_ = x;
    pointerY_ = y;
    if (press_ == Press::Mirrored) {
        const double before = mirroredDy_;
        const double beforeDx = mirroredDx_;
        placeMirrored();
        if (mirroredDy_ != before || mirroredDx_ != beforeDx) emitMirrored(out, TouchPhase::Moved, time);
    } else {
        emit(out, TouchPhase::Moved, kMouseFinger, x, y, time);
    }
}

double DesktopTouchMapper::minimumFingerGap() const {
    return height_ / 24.0;
}

void DesktopTouchMapper::placeMirrored() {
    // Real fingers cannot pass through each other: pinching stops a small gap short of meeting,
    // and dragging further up holds the pinch there instead of spreading the fingers again.
    const double half = height_ / 8.0;
    mirroredDx_ = pointerX_ - pressX_;
    mirroredDy_ = std::max(pointerY_ - pressY_, minimumFingerGap() / 2 - half);
}

void DesktopTouchMapper::emitMirrored(std::vector<TouchEvent>& out, TouchPhase phase, double time) {
    // Mirrored about the point pressed: the offset of the pointer moves the lower finger with it
    // and the upper one the opposite way.
    const double half = height_ / 8.0;
    const double dx = mirroredDx_, dy = mirroredDy_;
    emit(out, phase, kMouseFinger, pressX_ + dx, pressY_ + half + dy, time);
    emit(out, phase, kMirrorFinger, pressX_ - dx, pressY_ - half - dy, time);
}

void DesktopTouchMapper::buttonUp(std::uint32_t mouseId, Button button, double x, double y, double time,
                                  std::vector<TouchEvent>& out) {
    if (mouseId == kMouseFromTouch || press_ == Press::None || button != pressButton_) return;
    pointerMoved(mouseId, x, y, time, out);
    endPress(x, y, time, out);
}

void DesktopTouchMapper::endPress(double x, double y, double time, std::vector<TouchEvent>& out) {
    if (press_ == Press::OneFinger) emit(out, TouchPhase::Ended, kMouseFinger, x, y, time);
    if (press_ == Press::Mirrored) emitMirrored(out, TouchPhase::Ended, time);
    press_ = Press::None;
}

void DesktopTouchMapper::wheel(std::uint32_t mouseId, double notches, double x, double y, bool ctrl,
                               double time, std::vector<TouchEvent>& out) {
    if (mouseId == kMouseFromTouch || !ctrl || notches == 0 || wheelPinchRunning() || press_ != Press::None)
        return;
    // Spreading from a tenth of the screen height to six tenths opens an insertion gap fully;
    // closing from half the height to a tenth closes a list.
    const double h = height_;
    wheelFrom_ = notches > 0 ? 0.1 * h : 0.5 * h;
    wheelTo_ = notches > 0 ? 0.6 * h : 0.1 * h;
    wheelDistance_ = wheelFrom_;
    wheelX_ = x;
    wheelY_ = y;
    wheelFrame_ = 0;
    emitWheelFingers(out, TouchPhase::Began, time);
}

void DesktopTouchMapper::frame(double time, std::vector<TouchEvent>& out) {
    if (!wheelPinchRunning()) return;
    ++wheelFrame_;
    wheelDistance_ = wheelFrom_ + (wheelTo_ - wheelFrom_) * wheelFrame_ / kWheelPinchFrames;
    emitWheelFingers(out, TouchPhase::Moved, time);
    if (wheelFrame_ < kWheelPinchFrames) return;
    emitWheelFingers(out, TouchPhase::Ended, time);
    wheelFrame_ = -1;
}

void DesktopTouchMapper::emitWheelFingers(std::vector<TouchEvent>& out, TouchPhase phase, double time) {
    emit(out, phase, kWheelUpperFinger, wheelX_, wheelY_ - wheelDistance_ / 2, time);
    emit(out, phase, kWheelLowerFinger, wheelX_, wheelY_ + wheelDistance_ / 2, time);
}

void DesktopTouchMapper::fingerDown(std::int64_t touchId, std::int64_t finger, double nx, double ny,
                                    double time, std::vector<TouchEvent>& out) {
    if (touchId == kTouchFromMouse || fingers_.count(finger)) return;
    const double x = nx * width_, y = ny * height_;
    fingers_[finger] = {x, y};
    emit(out, TouchPhase::Began, finger, x, y, time);
}

void DesktopTouchMapper::fingerMoved(std::int64_t touchId, std::int64_t finger, double nx, double ny,
                                     double time, std::vector<TouchEvent>& out) {
    const auto it = fingers_.find(finger);
    if (touchId == kTouchFromMouse || it == fingers_.end()) return;
    const double x = nx * width_, y = ny * height_;
    it->second = {x, y};
    emit(out, TouchPhase::Moved, finger, x, y, time);
}

void DesktopTouchMapper::fingerUp(std::int64_t touchId, std::int64_t finger, double nx, double ny,
                                  double time, std::vector<TouchEvent>& out) {
    if (touchId == kTouchFromMouse || !fingers_.erase(finger)) return;
    emit(out, TouchPhase::Ended, finger, nx * width_, ny * height_, time);
}

void DesktopTouchMapper::liftAll(double time, std::vector<TouchEvent>& out) {
    endPress(pointerX_, pointerY_, time, out);
    if (wheelPinchRunning()) {
        emitWheelFingers(out, TouchPhase::Ended, time);
        wheelFrame_ = -1;
    }
    for (const auto& [id, pos] : fingers_) emit(out, TouchPhase::Ended, id, pos.first, pos.second, time);
    fingers_.clear();
}

}  // namespace quillet
