#pragma once

namespace quillet {

// When a window host ticks next. While something moves the tick runs at 60 Hz on the frame
// grid; at rest the host sleeps until input arrives or the next timer is due, so an idle
// window costs nothing. Times are milliseconds of the host's clock.
class FramePacer {
public:
    static constexpr int kForever = -1;

    // Called after each tick: `moving` when an animation, a gesture or a changed picture asks for
    // the next frame at the 60 Hz pace.
    void frameDone(double now, bool moving);
    // How long to wait from `now` before the next tick; kForever when only input can start one.
    // `nextTimerDue` is negative when no timer is pending.
    int waitMs(double now, double nextTimerDue) const;
    bool ticking() const { return _ticking; }
    // True when the tick planned for now is due.
    bool due(double now) const { return _ticking && now >= _nextFrame; }

private:
    double _nextFrame = 0;
    bool _ticking = true;  // start-up animates from the first frame
};

}  // namespace quillet
