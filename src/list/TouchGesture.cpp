#include "list/TouchGesture.hpp"

#include <algorithm>
#include <cmath>

#include "keyboard/InputCapture.hpp"
#include "platform/input/Input.hpp"

namespace quillet {
namespace {

constexpr std::string_view kTouch = "touch";
constexpr std::string_view kZoom = "zoom";
constexpr std::string_view kPinch = "pinch";

// Where the cancel records lie: far enough outside the screen that no row or button is hit.
constexpr double kSecondFingerX = -100, kSecondFingerY = -100;
constexpr double kResetX = -100000000, kResetY = -10000000;

}  // namespace

TouchGesture::TouchGesture(Input& input, const InputCapture& capture, double screenWidth, double screenHeight)
    : capture_(capture), limit_(screenWidth / 20), Hc_(screenHeight) {
    _fingers.reserve(2);
    input.addTouchListener([this](const TouchEvent& e) { onTouch(e); }, alive_);
}

void TouchGesture::addEventListener(std::string name, const void* key, Handler fn,
                                    std::weak_ptr<const void> owner) {
    std::erase_if(registry_,
                  [&](const auto& e) { return (e->name == name && e->key == key) || !e->owner.alive(); });
    registry_.push_back(std::make_shared<const Entry>(
        Entry{std::move(name), key, std::move(fn), OwnerGuard(std::move(owner))}));
}

void TouchGesture::removeEventListener(std::string_view name, const void* key) {
    std::erase_if(registry_, [&](const auto& e) { return e->name == name && e->key == key; });
}

bool TouchGesture::hasEventListener(std::string_view name, const void* key) const {
    return std::any_of(registry_.begin(), registry_.end(),
                       [&](const auto& e) { return e->name == name && e->key == key && e->owner.alive(); });
}

bool TouchGesture::dispatch(std::string_view name, const GestureEvent& e) {
    // A handler may tear the recogniser down, so everything the loop uses after a call is local.
    const GestureEvent event = e;
    const std::weak_ptr<char> self = alive_;
    if (depth_ == snapshots_.size()) snapshots_.emplace_back();
    std::vector<std::shared_ptr<const Entry>>& snapshot = snapshots_[depth_];
    snapshot.clear();
    for (const auto& entry : registry_)
        if (entry->name == name) snapshot.push_back(entry);
    ++depth_;
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        const std::shared_ptr<const Entry> entry = snapshot[i];
        if (entry->owner.alive()) entry->handleEvent(event);
        if (self.expired()) return false;
    }
    --depth_;
    snapshot.clear();  // lets go of what the handlers hold
    return true;
}

GestureEvent TouchGesture::cancelRecord(double x, double y) const {
    GestureEvent e;
    e.phase = TouchPhase::Ended;
    e.x = x;
    e.y = y;
    e.id = -1;
    e.time = lastTime_;
    e.isCancel = true;
    return e;
}

GestureEvent TouchGesture::pinchEvent(double centerX, double centerY) const {
    GestureEvent e;
    e.time = lastTime_;
    e.value = value_;
    e.centerX = centerX;
    e.centerY = centerY;
    return e;
}

void TouchGesture::reset() {
    resetTracking();
}

void TouchGesture::onTouch(const TouchEvent& e) {
    if (capture_.active) return;
    lastTime_ = e.time;
    const auto finger = [this](std::int64_t id) {
        return std::find_if(_fingers.begin(), _fingers.end(), [id](const Finger& f) { return f.id == id; });
    };

    if (e.phase == TouchPhase::Began) {
        if (_fingers.size() < 2 && e.y < capture_.keyboardTop)
            _fingers.insert(_fingers.begin(), Finger{e.id, e.x, e.y, e.x, e.y});
        // A second finger, or a touch that is not tracked, ends the first finger's gesture.
        if (_fingers.size() != 1 && !listener_) {
            listener_ = cancelRecord(kSecondFingerX, kSecondFingerY);
            if (!dispatch(kTouch, *listener_)) return;
        }
    } else if (e.phase == TouchPhase::Moved) {
        if (auto f = finger(e.id); f != _fingers.end()) {
            f->x = e.x;
            f->y = e.y;
        }
    }

    if (!listener_ && _fingers.size() == 1 && _fingers.front().id == e.id) {
        GestureEvent forwarded;
        forwarded.phase = e.phase;
        forwarded.x = e.x;
        forwarded.y = e.y;
        forwarded.id = e.id;
        forwarded.time = e.time;
        if (!dispatch(kTouch, forwarded)) return;
    }

    if (e.phase == TouchPhase::Ended) {
        if (auto f = finger(e.id); f != _fingers.end()) _fingers.erase(f);
        if (!resetTracking()) return;
    }
    computePinch();
}

bool TouchGesture::resetTracking() {
    const bool hadTwo = _fingers.size() > 1;
    if (!dispatch(kTouch, cancelRecord(kResetX, kResetY))) return false;
    _fingers.clear();
    listener_.reset();
    return hadTwo ? computePinch() : true;
}

bool TouchGesture::computePinch() {
    if (_fingers.size() != 2) {
        if (!pinchStarted_) return true;
        pinchStarted_ = false;
        return dispatch("onPinchEnded", pinchEvent(0, 0));
    }

    std::stable_sort(_fingers.begin(), _fingers.end(),
                     [](const Finger& a, const Finger& b) { return a.y < b.y; });
    Finger& a = _fingers.front();
    Finger& b = _fingers.back();
    double d0 = std::hypot(a.startX - b.startX, a.startY - b.startY);
    const double d = std::hypot(a.x - b.x, a.y - b.y);
    const double centerX = (a.x + b.x) / 2, centerY = (a.y + b.y) / 2;

    if (!pinchStarted_ && std::abs(d - d0) > limit_) {
        pinchStarted_ = true;
        for (Finger& f : _fingers) {
            f.startX = f.x;
            f.startY = f.y;
        }
        const bool apart = d - d0 > 0;
        pinchMode_ = apart ? kZoom : kPinch;
        value_ = apart ? 0 : 1;
        d0 = d;
        if (!dispatch("onPinchStarted", pinchEvent(centerX, centerY))) return false;
        // A handler may have reset the recogniser meanwhile; that already ended the pinch.
        if (_fingers.size() != 2) return true;
    }
    if (!pinchStarted_) return true;

    const double target = pinchMode_ == kZoom ? (d - (d0 - limit_)) / (Hc_ / 2) : d / (d0 - limit_);
    // Fingers that met at a start distance of exactly the limit give 0 ÷ 0: keep the value.
    if (!std::isnan(target)) value_ = std::clamp(value_ + (target - value_) / 2, 0.0, 1.0);
    return dispatch("onPinchChanged", pinchEvent(centerX, centerY));
}

}  // namespace quillet
