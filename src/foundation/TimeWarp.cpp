#include "foundation/TimeWarp.hpp"

#include <algorithm>
#include <cmath>

#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"

namespace quillet {
namespace {

// A slow frame or a return from suspension moves every animation by at most two frames' worth.
constexpr double kMaxStep = 1000.0 / 30.0;
constexpr std::size_t kSpareTweens = 256;

}  // namespace

void Tween::setValue(double p) {
    custom = true;
    const double span = time + startDelay;
    delay = startDelay - p * span;
    currentTime = std::min(std::max(p * span - startDelay, 0.0), time);
}

double Tween::progress() const {
    if (time <= 0) return delayComplete ? 1 : 0;
    return Equations::ease(transition, currentTime, 0, 1, time);
}

const Tween::Property* Tween::property(const double& member) const {
    for (const Property& p : properties)
        if (p.value == &member) return &p;
    return nullptr;
}

TimeWarp::TimeWarp(const Clock& clock) : _clock(clock), _lastTime(clock.now()) {}

void TimeWarp::init(FrameTicker& frames) {
    frames.add([this] { update(); }, _alive, [this] { return count() > 0; });
}

TweenPtr TimeWarp::add(std::weak_ptr<const void> target, const void* id, TweenSettings settings) {
    TweenPtr t;
    if (_spare.empty()) {
        t = std::make_shared<Tween>();
    } else {
        t = std::move(_spare.back());
        _spare.pop_back();
    }
    t->custom = false;
    t->currentTime = 0;
    t->delayComplete = false;
    t->halfWayThrough = false;
    t->ambient = settings.ambient;
    t->time = settings.time;
    t->delay = settings.delay;
    t->startDelay = settings.delay;
    t->transition = settings.transition;
    t->_onStart = std::move(settings.onStart);
    t->_onUpdate = std::move(settings.onUpdate);
    t->_onMiddle = std::move(settings.onMiddle);
    t->_onComplete = std::move(settings.onComplete);
    t->_target = std::move(target);
    t->_targetId = id;
    t->_owner = OwnerGuard(std::move(settings.owner));
    // A host that stopped ticking while nothing moved starts the first motion after the rest
    // one frame in, as a steady tick would.
    if (_tweens.empty() && !_updating) _lastTime = std::max(_lastTime, _clock.now() - FrameTicker::kFrameMs);
    _tweens.push_back(t);
    return t;
}

void TimeWarp::retire(TweenPtr tween) {
    _retired.push_back(std::move(tween));
}

void TimeWarp::recycle() {
    for (TweenPtr& t : _retired) {
        if (t.use_count() != 1 || _spare.size() >= kSpareTweens) continue;
        // What the callbacks hold goes now, not when the record is next used.
        t->_onStart = t->_onUpdate = t->_onMiddle = t->_onComplete = nullptr;
        t->_onProgress = nullptr;
        t->properties.clear();
        t->_target.reset();
        t->_targetId = nullptr;
        t->_owner = OwnerGuard();
        _spare.push_back(std::move(t));
    }
    _retired.clear();
}

void TimeWarp::removeTweensOf(const void* id) {
    for (std::size_t i = 0; i < _tweens.size();) {
        if (_tweens[i]->_targetId == id && !_tweens[i]->_target.expired()) {
            retire(std::move(_tweens[i]));
            _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!_updating) recycle();
}

void TimeWarp::removeProperty(const void* id, const double* slot) {
    for (const TweenPtr& t : _tweens) {
        if (t->_targetId != id || t->_target.expired()) continue;
        std::erase_if(t->properties, [&](const Tween::Property& p) { return p.value == slot; });
    }
}

void TimeWarp::cancel(const TweenPtr& tween) {
    auto it = std::find(_tweens.begin(), _tweens.end(), tween);
    if (it == _tweens.end()) return;
    retire(std::move(*it));
    _tweens.erase(it);
    if (!_updating) recycle();
}

bool TimeWarp::moving() const {
    return std::any_of(_tweens.begin(), _tweens.end(), [](const TweenPtr& t) { return !t->ambient; });
}

bool TimeWarp::contains(const TweenPtr& tween) const {
    return std::find(_tweens.begin(), _tweens.end(), tween) != _tweens.end();
}

void TimeWarp::queue(const TweenPtr& tween, Call call, const std::function<void()>& fn) {
    if (fn) _queue.push_back({tween, call});
}

bool TimeWarp::step(Tween& t, const TweenPtr& handle) {
    if (t.delay > 0) t.delay -= _deltaTime;
    if (t.delay > 0) return true;

    // Judged on the time reached before this step, so the middle is announced one update late.
    if (t.currentTime > t.time / 2 && !t.halfWayThrough) {
        t.halfWayThrough = true;
        queue(handle, Call::Middle, t._onMiddle);
    }
    if (!t.delayComplete) {
        t.delayComplete = true;
        if (!t.custom) {
            // The countdown's overshoot (or a negative delay) counts as motion already made.
            t.currentTime = std::abs(t.delay);
            for (Tween::Property& p : t.properties) p.startValue = *p.value;
        }
        queue(handle, Call::Start, t._onStart);
    }
    if (!t.custom) t.currentTime += _deltaTime;
    t.currentTime = std::min(t.currentTime, t.time);
    for (Tween::Property& p : t.properties)
        *p.value =
            Equations::ease(t.transition, t.currentTime, p.startValue, p.parameter - p.startValue, t.time);
    if (t._onUpdate || t._onProgress) _queue.push_back({handle, Call::Update});
    if (t.currentTime >= t.time && !t.custom) {
        queue(handle, Call::Complete, t._onComplete);
        return false;
    }
    return true;
}

void TimeWarp::run(Tween& t, Call call) {
    // One-shot callbacks are taken out before they run, which also lets go of what they hold.
    auto once = [](std::function<void()>& slot) {
        std::function<void()> fn = std::move(slot);
        slot = nullptr;
        if (fn) fn();
    };
    switch (call) {
        case Call::Middle:
            return once(t._onMiddle);
        case Call::Start:
            return once(t._onStart);
        case Call::Update:
            if (t._onProgress) t._onProgress(t.progress());
            if (t._onUpdate) t._onUpdate();
            return;
        case Call::Complete:
            return once(t._onComplete);
    }
}

void TimeWarp::update() {
    if (_updating) return;  // a callback cannot run the frame's update again
    _updating = true;
    _deltaTime = std::min(_clock.now() - _lastTime, kMaxStep);

    // Newest first; a tween leaving the list only shifts the ones already walked.
    for (std::size_t i = _tweens.size(); i-- > 0;) {
        Tween& t = *_tweens[i];
        // Held while the step writes into it.
        const std::shared_ptr<const void> target = t._target.lock();
        if (!target || !t._owner.alive() || !step(t, _tweens[i])) {
            retire(std::move(_tweens[i]));
            _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Callbacks run after the walk and may change the list freely; the queue only grows in the walk.
    for (Queued& q : _queue) {
        Tween& t = *q.tween;
        if (t._target.expired() || !t._owner.alive()) continue;
        run(t, q.call);
    }
    _queue.clear();
    recycle();
    _lastTime = _clock.now();
    _updating = false;
}

}  // namespace quillet
