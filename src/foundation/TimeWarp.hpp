#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Equations.hpp"
#include "platform/Lifetime.hpp"
#include "platform/Tweenable.hpp"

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
};

// One animation of named numeric properties. Fields are the tween's live state: callers that
// scrub an animation read and set them directly.
class Tween {
public:
    struct Property {
        std::string name;
        double* value;      // inside the target; written only while the target is locked
        double parameter;   // the value to reach
        double startValue;  // the value the motion starts from
    };

    // Puts a scrubbed tween at fraction p of its whole span (delay + time) and keeps the clock
    // from moving it; clearing `custom` hands it back to the clock.
    void setValue(double p);

    bool custom = false;
    double currentTime = 0;
    double delay = 0;
    double startDelay = 0;
    double time = 1000;
    bool delayComplete = false;
    bool halfWayThrough = false;
    Easing transition = Easing::None;
    std::vector<Property> properties;

    std::shared_ptr<Tweenable> target() const { return target_.lock(); }
    const Property* property(std::string_view name) const;

private:
    friend class TimeWarp;
    // Fixed at creation, so that no callback can replace itself while it runs.
    std::function<void()> onStart_, onUpdate_, onMiddle_, onComplete_;
    std::weak_ptr<Tweenable> target_;
    OwnerGuard owner_;
};

using TweenPtr = std::shared_ptr<Tween>;

// The engine that moves every animation, once per frame tick.
class TimeWarp {
public:
    using PropertyList = std::initializer_list<std::pair<std::string_view, double>>;

    explicit TimeWarp(const Clock& clock);
    TimeWarp(const TimeWarp&) = delete;
    TimeWarp& operator=(const TimeWarp&) = delete;

    // Runs update on every frame tick from now on (for as long as this engine lives).
    void init(FrameTicker& frames);

    // A target that is a member of something else can be passed with shared_ptr's aliasing
    // constructor. Nothing moves until the next update.
    TweenPtr to(const std::shared_ptr<Tweenable>& target, PropertyList properties, TweenSettings settings);

    // Removes every tween of the target, without callbacks.
    void removeTweens(const Tweenable& target);
    // Stops only these properties; the tweens go on for the others and keep their callbacks.
    void removeTweens(const Tweenable& target, std::initializer_list<std::string_view> names);
    void cancel(const TweenPtr& tween);

    void update();

    double timeScale() const { return 1; }
    std::size_t count() const { return tweens_.size(); }
    bool contains(const TweenPtr& tween) const;
    double lastTime() const { return lastTime_; }
    double deltaTime() const { return deltaTime_; }

private:
    enum class Call { Middle, Start, Update, Complete };
    struct Queued {
        TweenPtr tween;
        Call call;
    };

    // Advances one tween; false when it leaves the list.
    bool step(Tween& t, const TweenPtr& handle);
    void queue(const TweenPtr& tween, Call call, const std::function<void()>& fn);
    static void run(Tween& t, Call call);

    const Clock& clock_;
    std::vector<TweenPtr> tweens_;
    std::vector<Queued> queue_;  // kept between updates so a steady update allocates nothing
    double lastTime_;
    double deltaTime_ = 0;
    bool updating_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace quillet
