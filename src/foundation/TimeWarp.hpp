#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/Equations.hpp"
#include "platform/Lifetime.hpp"

namespace quillet {

class Clock;
class FrameTicker;

struct TweenSettings {
    double time = 1000;
    double delay = 0;  // may be negative: the motion then starts that far in
    Easing transition = Easing::None;
    // Initialised so that designated initialisers may leave them out without a warning.
    std::function<void()> onStart{}, onUpdate{}, onMiddle{}, onComplete{};
    // Once the owner is gone the tween is dropped without callbacks.
    std::weak_ptr<const void> owner{};
    // A motion that goes on for as long as its target shows (a blinking cursor): it keeps the
    // frames coming but is no activity, so the application counts as at rest under it.
    bool ambient = false;
};

// One animation of numeric properties of one target. Fields are the tween's live state: callers
// that scrub an animation read and set them directly.
class Tween {
public:
    struct Property {
        double* value;      // inside the target; written only while the target is alive
        double parameter;   // the value to reach
        double startValue;  // the value the motion starts from
    };

    // Puts a scrubbed tween at fraction p of its whole span (delay + time) and keeps the clock
    // from moving it; clearing `custom` hands it back to the clock.
    void setValue(double p);
    // The eased share of the motion made, 0 … 1: what an interval's callbacks read.
    double progress() const;

    bool custom = false;
    double currentTime = 0;
    double delay = 0;
    double startDelay = 0;
    double time = 1000;
    bool delayComplete = false;
    bool halfWayThrough = false;
    bool ambient = false;
    Easing transition = Easing::None;
    std::vector<Property> properties;

    bool targetGone() const { return _target.expired(); }
    // The animation of the member at this address, if the tween has one.
    const Property* property(const double& member) const;

private:
    friend class TimeWarp;
    // Fixed at creation, so that no callback can replace itself while it runs.
    std::function<void()> _onStart, _onUpdate, _onMiddle, _onComplete;
    std::function<void(double)> _onProgress;
    std::weak_ptr<const void> _target;
    const void* _targetId = nullptr;
    OwnerGuard _owner;
};

using TweenPtr = std::shared_ptr<Tween>;

// A property of a target of type T and the value an animation takes it to. Properties are named
// by member pointers (`{&DisplayObject::alpha, 0}`), so a property the target does not have does
// not compile.
template <class T>
struct TweenGoal {
    double T::*property;
    double value;
};

// The engine that moves every animation, once per frame tick. Targets are held weakly: a tween
// whose target (or owner) is gone is dropped without callbacks.
class TimeWarp {
public:
    explicit TimeWarp(const Clock& clock);
    TimeWarp(const TimeWarp&) = delete;
    TimeWarp& operator=(const TimeWarp&) = delete;

    // Runs update on every frame tick from now on (for as long as this engine lives).
    void init(FrameTicker& frames);

    // Animates the target's properties to their goals. A target that is a member of something
    // else can be passed with shared_ptr's aliasing constructor. Nothing moves until the next update.
    template <class T>
    TweenPtr to(const std::shared_ptr<T>& target,
                std::initializer_list<TweenGoal<std::type_identity_t<T>>> goals, TweenSettings settings) {
        const TweenPtr t = add(target, identity(*target), std::move(settings));
        t->properties.reserve(goals.size());
        for (const auto& g : goals) {
            double* slot = &((*target).*(g.property));
            t->properties.push_back({slot, g.value, *slot});
        }
        return t;
    }
    // An interval that moves no property: its callbacks run over `settings.time` as a tween's
    // would, and `step` runs with every update, given the eased share of the interval made.
    // It belongs to the target like a tween.
    template <class T>
    TweenPtr during(const std::shared_ptr<T>& target, TweenSettings settings,
                    std::function<void(double progress)> step = {}) {
        TweenPtr t = add(target, identity(*target), std::move(settings));
        t->_onProgress = std::move(step);
        return t;
    }
    // A callback after `delay` ms of animation time, removed with the target's tweens; once the
    // owner (when given) is gone it is dropped.
    template <class T>
    TweenPtr after(const std::shared_ptr<T>& target, double delay, std::function<void()> fn,
                   std::weak_ptr<const void> owner = {}) {
        return during(
            target,
            TweenSettings{.time = 0, .delay = delay, .onComplete = std::move(fn), .owner = std::move(owner)});
    }

    // Removes every tween of the target, without callbacks.
    template <class T>
    void removeTweens(const T& target) {
        removeTweensOf(identity(target));
    }
    // Stops only these properties; the tweens go on for the others and keep their callbacks.
    template <class T>
    void removeTweens(const T& target, std::initializer_list<double std::type_identity_t<T>::*> members) {
        for (auto m : members) removeProperty(identity(target), &(target.*m));
    }
    void cancel(const TweenPtr& tween);

    void update();

    std::size_t count() const { return _tweens.size(); }
    // Whether a tween that is not ambient runs: something on screen is in motion.
    bool moving() const;
    bool contains(const TweenPtr& tween) const;
    double lastTime() const { return _lastTime; }
    double deltaTime() const { return _deltaTime; }

private:
    enum class Call { Middle, Start, Update, Complete };
    struct Queued {
        TweenPtr tween;
        Call call;
    };

    // One object is one target whichever of its types it is named by.
    template <class T>
    static const void* identity(const T& target) {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(&target);
        else
            return &target;
    }
    TweenPtr add(std::weak_ptr<const void> target, const void* id, TweenSettings settings);
    void removeTweensOf(const void* id);
    void removeProperty(const void* id, const double* slot);
    // Advances one tween; false when it leaves the list.
    bool step(Tween& t, const TweenPtr& handle);
    void queue(const TweenPtr& tween, Call call, const std::function<void()>& fn);
    static void run(Tween& t, Call call);

    // Tweens that left the list; those nobody else holds are kept for the next `to`, so that
    // a steady stream of animations allocates nothing.
    void retire(TweenPtr tween);
    void recycle();

    const Clock& _clock;
    std::vector<TweenPtr> _tweens;
    std::vector<Queued> _queue;  // kept between updates so a steady update allocates nothing
    std::vector<TweenPtr> _retired, _spare;
    double _lastTime;
    double _deltaTime = 0;
    bool _updating = false;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
