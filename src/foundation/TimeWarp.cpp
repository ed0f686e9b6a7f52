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

TimeWarp::TimeWarp(const Clock& clock) : clock_(clock), lastTime_(clock.now()) {}

void TimeWarp::init(FrameTicker& frames) {
    frames.add([this] { update(); }, alive_, [this] { return count() > 0; });
}

TweenPtr TimeWarp::add(std::weak_ptr<const void> target, const void* id, TweenSettings settings) {
    TweenPtr t;
    if (spare_.empty()) {
        t = std::make_shared<Tween>();
    } else {
        t = std::move(spare_.back());
        spare_.pop_back();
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
    t->onStart_ = std::move(settings.onStart);
    t->onUpdate_ = std::move(settings.onUpdate);
    t->onMiddle_ = std::move(settings.onMiddle);
    t->onComplete_ = std::move(settings.onComplete);
    t->target_ = std::move(target);
    t->targetId_ = id;
    t->owner_ = OwnerGuard(std::move(settings.owner));
    // A host that stopped ticking while nothing moved starts the first motion after the rest
    // one frame in, as a steady tick would.
    if (tweens_.empty() && !updating_) lastTime_ = std::max(lastTime_, clock_.now() - FrameTicker::kFrameMs);
    tweens_.push_back(t);
    return t;
}

void TimeWarp::retire(TweenPtr tween) {
    retired_.push_back(std::move(tween));
}

void TimeWarp::recycle() {
    for (TweenPtr& t : retired_) {
        if (t.use_count() != 1 || spare_.size() >= kSpareTweens) continue;
        // What the callbacks hold goes now, not when the record is next used.
        t->onStart_ = t->onUpdate_ = t->onMiddle_ = t->onComplete_ = nullptr;
        t->onProgress_ = nullptr;
        t->properties.clear();
        t->target_.reset();
        t->targetId_ = nullptr;
        t->owner_ = OwnerGuard();
        spare_.push_back(std::move(t));
    }
    retired_.clear();
}

void TimeWarp::removeTweensOf(const void* id) {
    for (std::size_t i = 0; i < tweens_.size();) {
        if (tweens_[i]->targetId_ == id && !tweens_[i]->target_.expired()) {
            retire(std::move(tweens_[i]));
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!updating_) recycle();
}

void TimeWarp::removeProperty(const void* id, const double* slot) {
    for (const TweenPtr& t : tweens_) {
        if (t->targetId_ != id || t->target_.expired()) continue;
        std::erase_if(t->properties, [&](const Tween::Property& p) { return p.value == slot; });
    }
}

void TimeWarp::cancel(const TweenPtr& tween) {
    auto it = std::find(tweens_.begin(), tweens_.end(), tween);
    if (it == tweens_.end()) return;
    retire(std::move(*it));
    tweens_.erase(it);
    if (!updating_) recycle();
}

bool TimeWarp::moving() const {
    return std::any_of(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return !t->ambient; });
}

bool TimeWarp::contains(const TweenPtr& tween) const {
    return std::find(tweens_.begin(), tweens_.end(), tween) != tweens_.end();
}

void TimeWarp::queue(const TweenPtr& tween, Call call, const std::function<void()>& fn) {
    if (fn) queue_.push_back({tween, call});
}

bool TimeWarp::step(Tween& t, const TweenPtr& handle) {
    if (t.delay > 0) t.delay -= deltaTime_;
    if (t.delay > 0) return true;

    // Judged on the time reached before this step, so the middle is announced one update late.
    if (t.currentTime > t.time / 2 && !t.halfWayThrough) {
        t.halfWayThrough = true;
        queue(handle, Call::Middle, t.onMiddle_);
    }
    if (!t.delayComplete) {
        t.delayComplete = true;
        if (!t.custom) {
            // The countdown's overshoot (or a negative delay) counts as motion already made.
            t.currentTime = std::abs(t.delay);
            for (Tween::Property& p : t.properties) p.startValue = *p.value;
        }
        queue(handle, Call::Start, t.onStart_);
    }
    if (!t.custom) t.currentTime += deltaTime_;
    t.currentTime = std::min(t.currentTime, t.time);
    for (Tween::Property& p : t.properties)
        *p.value =
            Equations::ease(t.transition, t.currentTime, p.startValue, p.parameter - p.startValue, t.time);
    if (t.onUpdate_ || t.onProgress_) queue_.push_back({handle, Call::Update});
    if (t.currentTime >= t.time && !t.custom) {
        queue(handle, Call::Complete, t.onComplete_);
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
            return once(t.onMiddle_);
        case Call::Start:
            return once(t.onStart_);
        case Call::Update:
            if (t.onProgress_) t.onProgress_(t.progress());
            if (t.onUpdate_) t.onUpdate_();
            return;
        case Call::Complete:
            return once(t.onComplete_);
    }
}

void TimeWarp::update() {
    if (updating_) return;  // a callback cannot run the frame's update again
    updating_ = true;
    deltaTime_ = std::min(clock_.now() - lastTime_, kMaxStep);

    // Newest first; a tween leaving the list only shifts the ones already walked.
    for (std::size_t i = tweens_.size(); i-- > 0;) {
        Tween& t = *tweens_[i];
        // Held while the step writes into it.
        const std::shared_ptr<const void> target = t.target_.lock();
        if (!target || !t.owner_.alive() || !step(t, tweens_[i])) {
            retire(std::move(tweens_[i]));
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Callbacks run after the walk and may change the list freely; the queue only grows in the walk.
    for (Queued& q : queue_) {
        Tween& t = *q.tween;
        if (t.target_.expired() || !t.owner_.alive()) continue;
        run(t, q.call);
    }
    queue_.clear();
    recycle();
    lastTime_ = clock_.now();
    updating_ = false;
}

}  // namespace quillet
