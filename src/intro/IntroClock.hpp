#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"

namespace quillet {

class Platform;
class TimeWarp;

// The loading screen: a clock face whose segments sweep in as start-up advances and spin away
// when it is done.
class IntroClock : public std::enable_shared_from_this<IntroClock> {
public:
    static constexpr int _amount = 25;

    // Once `owner` is gone, the clock's timer and animations call nothing back.
    IntroClock(Platform& platform, TimeWarp& timeWarp, std::weak_ptr<const void> owner = {});
    ~IntroClock();

    void animateIn(std::function<void()> onComplete);
    void animateTo(double value, std::function<void()> onComplete);
    // Sweeps on to `value` at once, never back: a long wait shows the clock still turning.
    void advanceTo(double value);
    // Spins the segments away, removes the clock, then calls `onComplete` 10 ms later.
    // `onGone` runs at removal (the list background becomes opaque then).
    void animateOut(std::function<void()> onComplete, std::function<void()> onGone = {});

    // Segment colour for a fraction p of the sweep.
    static Color segmentColor(double p);

    double value = 0;
    const RectShapePtr bg;
    const GroupPtr group;
    const CircleShapePtr circle;
    std::vector<LineShapePtr> _line;
    const double _radius;

private:
    void update();
    void removeClock();

    Platform& _platform;
    TimeWarp& _timeWarp;
    std::function<void()> _onComplete;
    std::function<void()> _onGone;
    std::weak_ptr<const void> _owner;
};

}  // namespace quillet
