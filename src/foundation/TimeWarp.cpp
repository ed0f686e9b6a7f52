#include "foundation/TimeWarp.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"

namespace quillet {
namespace {

// A slow frame or a return from suspension moves every animation by at most two frames' worth.
constexpr double kMaxStep = 1000.0 / 30.0;

}  // namespace

void Tween::setValue(double p) {
    custom = true;
    const double span = time + startDelay;
    delay = startDelay - p * span;
    currentTime = std::min(std::max(p * span - startDelay, 0.0), time);
}

const Tween::Property* Tween::property(std::string_view name) const {
    for (const Property& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

TimeWarp::TimeWarp(const Clock& clock) : clock_(clock), lastTime_(clock.now()) {}

void TimeWarp::init(FrameTicker& frames) {
    frames.add([this] { update(); }, alive_, [this] { return count() > 0; });
}

TweenPtr TimeWarp::to(const std::shared_ptr<Tweenable>& target, PropertyList properties,
                      TweenSettings settings) {
    auto t = std::make_shared<Tween>();
    t->time = settings.time;
    t->delay = settings.delay;
    t->startDelay = settings.delay;
    t->transition = settings.transition;
    t->onStart_ = std::move(settings.onStart);
    t->onUpdate_ = std::move(settings.onUpdate);
    t->onMiddle_ = std::move(settings.onMiddle);
    t->onComplete_ = std::move(settings.onComplete);
    t->target_ = target;
    t->owner_ = OwnerGuard(std::move(settings.owner));
    t->properties.reserve(properties.size());
    for (const auto& [name, value] : properties) {
        double* slot = target ? target->tweenProperty(name) : nullptr;
        assert((slot || !target) && "a tweened property must exist on its target");
        if (!slot) continue;
        t->properties.push_back({std::string(name), slot, value, *slot});
    }
    // A host that stopped ticking while nothing moved starts the first motion after the rest
    // one frame in, as a steady tick would.
    if (tweens_.empty() && !updating_) lastTime_ = std::max(lastTime_, clock_.now() - FrameTicker::kFrameMs);
    tweens_.push_back(t);
    return t;
}

void TimeWarp::removeTweens(const Tweenable& target) {
    std::erase_if(tweens_, [&](const TweenPtr& t) { return t->target_.lock().get() == &target; });
}

void TimeWarp::removeTweens(const Tweenable& target, std::initializer_list<std::string_view> names) {
    for (const TweenPtr& t : tweens_) {
        if (t->target_.lock().get() != &target) continue;
        std::erase_if(t->properties, [&](const Tween::Property& p) {
            return std::find(names.begin(), names.end(), p.name) != names.end();
        });
    }
}

void TimeWarp::cancel(const TweenPtr& tween) {
    std::erase(tweens_, tween);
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
    queue(handle, Call::Update, t.onUpdate_);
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
        const std::shared_ptr<Tweenable> target = t.target_.lock();
        if (!target || !t.owner_.alive() || !step(t, tweens_[i]))
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Callbacks run after the walk and may change the list freely; the queue only grows in the walk.
    for (Queued& q : queue_) {
        Tween& t = *q.tween;
        if (t.target_.expired() || !t.owner_.alive()) continue;
        run(t, q.call);
    }
    queue_.clear();
    lastTime_ = clock_.now();
    updating_ = false;
}

}  // namespace quillet
